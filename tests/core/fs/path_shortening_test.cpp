/*
 * Checks shortening of paths under two limits: 255 characters for the whole path by default and,
 * outside Windows, 255 bytes for each name. The extension survives while the stem loses its end.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/text/utf8.h"

namespace velto::fs {
namespace {

// "/" + folder of `folder_chars` characters + "/" + stem + ".rg2" with exactly `total` characters.
std::string path_of_length(std::size_t total, std::size_t folder_chars = 40, const std::string& letter = "ф") {
  // The two slashes and ".rg2" take 6 characters, so 255 with a folder of 40 leaves 209 letters.
  // The total must be at least folder_chars + 6, or the unsigned subtraction wraps.
  std::string folder;
  for (std::size_t i = 0; i < folder_chars; ++i) folder += "d";
  std::string stem;
  for (std::size_t i = 0; i < total - folder_chars - 2 - 4; ++i) stem += letter;
  return "/" + folder + "/" + stem + ".rg2";
}

TEST(ShortenPathName, WholePathRuleCountsCharacters) {
  const std::string exact = path_of_length(255, 40, "a");
  EXPECT_EQ(shorten_path_name(exact), exact);
  const std::string over = path_of_length(256, 40, "a");
  const std::string cut = shorten_path_name(over);
  EXPECT_EQ(text::utf8_length(cut), 255u);
  // Dropping 5 characters removes the last letter and ".rg2"; adding the extension back gives 256
  // - 5 + 4 = 255.
  EXPECT_EQ(cut, over.substr(0, over.size() - 5) + ".rg2");
  EXPECT_EQ(shorten_path_name(path(over)), path(cut));
  EXPECT_EQ(shorten_path_name("  /a/b.txt \n"), "/a/b.txt");
  // "/a/" and ".txt" use 7 of the 9 characters, leaving two for the stem.
  EXPECT_EQ(shorten_path_name("/a/bcdef.txt", 9), "/a/bc.txt");
}

TEST(ShortenPathName, FailsWithoutRoomForTheName) {
  // With the slash and ".docx" the path is already 250 + 1 + 5 = 256 characters, before a single
  // letter of the name.
  const std::string folder = "/" + std::string(249, 'd');  // 250 characters
  try {
    shorten_path_name(folder + "/report.docx");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message(), "Путь слишком длинный даже без имени файла: " + folder + "/report.docx");
  }
  EXPECT_THROW(shorten_path_name(""), AssertionError);
  try {
    shorten_path_name("  \t");
    FAIL();
  } catch (const AssertionError& e) {
    EXPECT_EQ(e.message(), "Путь не может быть пустой строкой");
  }
}

#ifndef _WIN32
TEST(ShortenPathName, CutsNamesOverTheByteLimitOfTheFileSystem) {
  // 200 Cyrillic characters are 400 bytes: within 255 characters, beyond 255 bytes.
  std::string stem;
  for (int i = 0; i < 200; ++i) stem += "ж";
  const std::string cut = shorten_path_name("/tmp/" + stem + ".rg2");
  const std::string name = cut.substr(5);
  EXPECT_LE(name.size(), 255u);
  EXPECT_TRUE(name.ends_with(".rg2"));
  EXPECT_TRUE(text::is_valid_utf8(name));
  // The extension leaves 251 bytes, and a 126th two-byte letter would need 252, so the name stops
  // one byte short of the limit.
  EXPECT_EQ(name.size(), 254u);  // 125 letters (250 bytes) and ".rg2"
  // A folder name is cut as a whole.
  const path folder_cut = shorten_path_name(path("/tmp/" + stem + "/a.rg2"));
  // Element 0 is the root and 1 is tmp, so 2 is the long folder. It has no extension to keep: 127
  // letters make 254 bytes.
  EXPECT_EQ(text::path_text(*std::next(folder_cut.begin(), 2)).size(), 254u);
  EXPECT_EQ(folder_cut.filename(), path("a.rg2"));
}
#endif

}  // namespace
}  // namespace velto::fs
