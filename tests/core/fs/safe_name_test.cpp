// Names from user text stay one name inside the folder they are put in.

#include "core/fs/safe_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/path_text.h"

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

}  // namespace
}  // namespace velto::fs
