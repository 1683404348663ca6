// The user's guide is made by the build into the checkout's help folder, where the help command of
// every window looks for it, and it speaks of what the program has.

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "infrastructure/config/paths.h"
#include "support/external_program.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

using namespace std::chrono_literals;

TEST(UserGuide, BuiltIntoTheHelpFolderWhereTheLookupFindsIt) {
  const std::filesystem::path base = test::source_root();
  const auto manual = PathManager(base).get_manual();
  ASSERT_TRUE(manual) << "no user's guide in " << text::path_text(base / "help");
  // The same file, however the lookup spells the base folder (Wine gives it a drive letter).
  EXPECT_TRUE(std::filesystem::equivalent(*manual, base / "help" / text::to_path("Руководство пользователя.pdf")))
      << text::path_text(*manual);
  const std::string bytes = test::read_file(*manual);
  ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);

  if (!test::find_program("pdftotext")) GTEST_SKIP() << "pdftotext missing: the guide's text is not read";
  const auto lines = test::program_output({"pdftotext", "-enc", "UTF-8", text::path_text(*manual), "-"}, 60s);
  ASSERT_TRUE(lines);
  // Words as the reader sees them: a line break or a page break is one blank.
  std::string text;
  for (const char c : *lines) {
    const bool blank = c == ' ' || c == '\n' || c == '\f';
    if (!blank) text += c;
    else if (!text.empty() && text.back() != ' ') text += ' ';
  }
  // Every module window, how to reach the one without a button, and every shipped test task.
  for (const char* expected :
       {"Изменение и анализ РМ", "Расчет установившихся режимов", "Расчет статической устойчивости", "Расчет ТКЗ",
        "Прочее", "Тестовые задания", "«Все файлы»", "Тестовое задание.calc", "Тестовое задание.edit",
        "Тестовое задание.static", "Тестовое задание.tkz", "Выбор моделей", "Расчет прерван"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

}  // namespace
}  // namespace velto
