/*
 * Checks text replacement and re-encoding of files in place. replace_in_file tries UTF-8, then
 * CP1251, and writes UTF-8 unless told otherwise; recode_file converts between two named
 * encodings. The tests compare raw bytes on disk, since the encoding and line ends are what
 * matters. Failures surface as ValueError with the failing step and path in the message, and a
 * file that could not be encoded keeps its old content.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::fs {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

// "Привет мир" in CP1251.
const std::string kCp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0";

TEST(ReplaceInFile, ReplacesTheFirstOccurrencesOnly) {
  TempDir dir;
  write_file(dir / "a.txt", "path_xlsx path_xlsx\r\nпоследняя\r\n");
  test::LogCapture log;
  // The last argument limits the replacements: the second path_xlsx on the line must remain.
  // Without it, as in the later call, every occurrence goes.
  replace_in_file(dir / "a.txt", "path_xlsx", dir / "шаблоны/add fields rg2.xlsx", 1);
  // The text is written with the system's own line ends.
#ifdef _WIN32
  const std::string eol = "\r\n";
#else
  const std::string eol = "\n";
#endif
  const std::string expected = text::path_text(dir / "шаблоны/add fields rg2.xlsx") + " path_xlsx" + eol + "последняя" + eol;
  EXPECT_EQ(read_file(dir / "a.txt"), expected);
  EXPECT_TRUE(log.contains("Файл " + text::path_text(dir / "a.txt") + " прочитан в кодировке utf-8", "debug"));
  EXPECT_TRUE(log.contains("(прочитан: utf-8, сохранен: utf-8)", "info"));
  replace_in_file(dir / "a.txt", "path_xlsx", "X");
  EXPECT_EQ(read_file(dir / "a.txt").find("path_xlsx"), std::string::npos);
}

TEST(ReplaceInFile, ReadsCp1251ThroughTheFallBackAndWritesTheGivenEncoding) {
  TempDir dir;
  write_file(dir / "old.txt", kCp1251);
  // The bytes are not valid UTF-8, so reading falls back to CP1251; the result is nevertheless
  // saved as UTF-8.
  replace_in_file(dir / "old.txt", "мир", "свет");
  EXPECT_EQ(read_file(dir / "old.txt"), "Привет свет");

  write_file(dir / "macro.rbs", kCp1251);
  // CP1251 has no Ω, and the replace mode writes a question mark for it instead of failing.
  replace_in_file(dir / "macro.rbs", "мир", "Ω мир", 1, "cp1251", text::ErrorMode::replace);
  EXPECT_EQ(read_file(dir / "macro.rbs"), "\xCF\xF0\xE8\xE2\xE5\xF2 ? \xEC\xE8\xF0");
}

TEST(ReplaceInFile, FailuresAreValueErrorsAndLeaveTheFile) {
  TempDir dir;
  write_file(dir / "a.txt", kCp1251);
  try {
    // Here -1 sets no limit on replacements. Without the replace mode, Ω cannot be encoded and the
    // call fails, leaving the original bytes.
    replace_in_file(dir / "a.txt", "мир", "Ω", -1, "cp1251");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_TRUE(e.message().starts_with("Ошибка записи файла " + text::path_text(dir / "a.txt") + ": ")) << e.message();
  }
  EXPECT_EQ(read_file(dir / "a.txt"), kCp1251);
  try {
    replace_in_file(dir / "missing.txt", "a", "b");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_TRUE(e.message().starts_with("Ошибка чтения файла " + text::path_text(dir / "missing.txt") + ": "));
  }
  // 0xFF cannot occur in UTF-8 and 0x98 is unassigned in CP1251, so both attempts fail.
  write_file(dir / "bad.txt", "\xFF\x98");
  try {
    replace_in_file(dir / "bad.txt", "a", "b");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message(), "Не удалось прочитать файл " + text::path_text(dir / "bad.txt") +
                               " ни в одной из кодировок: ['utf-8', 'cp1251']");
  }
}

TEST(RecodeFile, ConvertsInPlaceAndNamesTheFailingStep) {
  TempDir dir;
  write_file(dir / "a.txt", "Привет мир");
  test::LogCapture log;
  recode_file(dir / "a.txt");
  EXPECT_EQ(read_file(dir / "a.txt"), kCp1251);
  EXPECT_TRUE(log.contains("Файл " + text::path_text(dir / "a.txt") + " перекодирован: utf-8 → cp1251", "info"));
  recode_file(dir / "a.txt", "cp1251", "utf-8");
  EXPECT_EQ(read_file(dir / "a.txt"), "Привет мир");

  // Unlike replace_in_file, recoding keeps CRLF as it is, whatever the platform.
  write_file(dir / "crlf.txt", "a\r\nb");
  recode_file(dir / "crlf.txt");
  EXPECT_EQ(read_file(dir / "crlf.txt"), "a\r\nb");

  write_file(dir / "bad.txt", kCp1251);
  EXPECT_THROW(recode_file(dir / "bad.txt"), DecodingError);
  try {
    // An unknown encoding name is a plain ValueError, not a DecodingError. The more specific
    // handler comes first so that the two are told apart.
    recode_file(dir / "bad.txt", "koi-9");
    FAIL();
  } catch (const DecodingError&) {
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_TRUE(e.message().starts_with("Ошибка декодирования файла " + text::path_text(dir / "bad.txt") + " (koi-9): "));
  }
  write_file(dir / "omega.txt", "Ω");
  try {
    // Reading succeeds here and encoding fails, so the message names the target encoding, cp1251.
    recode_file(dir / "omega.txt");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_TRUE(e.message().starts_with("Ошибка кодирования файла " + text::path_text(dir / "omega.txt") + " (cp1251): "));
  }
  EXPECT_EQ(read_file(dir / "omega.txt"), "Ω");
}

}  // namespace
}  // namespace velto::fs
