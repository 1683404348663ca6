#include "core/office/export/word_export_plan.h"

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

// The document is named after the workbook or the user's Russian name, and stamped with the time.
TEST(WordExportBase, NamesTheDocumentInItsFolderFromTheWorkbookOrTheGivenName) {
  test::TempDir dir;
  const std::filesystem::path workbook = dir / "Таблицы БРМ.xlsx";
  const std::string from_workbook = text::path_text(word_export_base(workbook, "", std::nullopt).filename());
  EXPECT_EQ(from_workbook.rfind("Таблицы БРМ ", 0), 0u) << from_workbook;

  const std::filesystem::path out = dir / "документы";
  const std::filesystem::path named = word_export_base(workbook, "Приложение А", out);
  EXPECT_EQ(named.parent_path(), out);
  EXPECT_TRUE(std::filesystem::is_directory(out));
  const std::string name = text::path_text(named.filename());
  EXPECT_EQ(name.rfind("Приложение А ", 0), 0u) << name;
}

}  // namespace
}  // namespace velto
