// Names from user text stay one name inside the folder they are put in.

#include "core/fs/safe_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/path_text.h"
#include "core/text/utf8.h"
#include "core/xlsx/workbook.h"

namespace velto::fs {
namespace {

TEST(SafeNamePart, SeparatorsDotsAndForbiddenCharactersBecomeUnderscores) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"110/220 кВ", "110_220 кВ"},
      {"../../../escaped", "_________escaped"},
      {"Рисунки К.1.1-К.5.2", "Рисунки К.1.1-К.5.2"},
      {"a\"b<c>d|e", "a_b_c_d_e"},
      {"строка\nвторая\tтаб", "строка_вторая_таб"},
      {"..", "__"},
      {".", "_"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_name_part(c.text), c.name) << c.text;
}

TEST(SafeNamePart, AJoinedNameNeverLeavesItsFolder) {
  const std::filesystem::path folder = "/run/folder";
  for (const char* text : {"../../../escaped", "..\\..\\x", "/etc/passwd", "C:\\Windows\\x", "..", "."}) {
    const auto joined = (folder / text::to_path(safe_name_part(text) + ".docx")).lexically_normal();
    EXPECT_EQ(joined.parent_path(), folder) << text;
  }
}

// Sheet names from user text: valid in every workbook, the same text the same sheet, and texts that
// differ only after the 31st character two sheets.
TEST(SafeSheetName, ValidForEveryWorkbookAndApartAfterTheCut) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"Линии 110/220 кВ", "Линии 110_220 кВ"},
      {"[Л-1]: ремонт?*", "_Л-1__ ремонт__"},
      {"'Итог'", "_Итог_"},
      {"'", "_"},
      {"", "_"},
      {"Ровно тридцать один символ: ок.", "Ровно тридцать один символ_ ок."},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_sheet_name(c.text), c.name) << c.text;

  const std::string first = "ВЛ 110 кВ Северная/Южная [1]: цепь 1";
  const std::string second = "ВЛ 110 кВ Северная/Южная [1]: цепь 2";
  xlsx::Workbook book = xlsx::Workbook::create();
  for (const std::string& text : {first, second}) {
    const std::string name = safe_sheet_name(text);
    EXPECT_LE(text::utf8_length(name), MAX_SHEET_NAME_LENGTH) << name;
    EXPECT_EQ(safe_sheet_name(text), name);
    EXPECT_NO_THROW(book.add_sheet(name)) << name;
  }
  EXPECT_EQ(book.sheet_count(), 2u);
}

}  // namespace
}  // namespace velto::fs
