/*
 * Pins UTF-8 handling by code points: decoding, counting, cutting, case mapping and the passage of
 * Cyrillic names through filesystem paths. Malformed bytes make the decoder throw, while counting
 * accepts them.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"

namespace velto::text {
namespace {

TEST(Utf8, DecodesEncodesAndValidates) {
  const std::string text = "Ёж a€𝄞";
  const std::u32string cps = decode_utf8(text);
  EXPECT_EQ(cps, (std::u32string{U'Ё', U'ж', U' ', U'a', U'€', U'𝄞'}));
  EXPECT_EQ(encode_utf8(cps), text);
  EXPECT_TRUE(is_valid_utf8(text));
  // In order: an overlong form, a surrogate, a value above U+10FFFF, a lone lead byte, a lone
  // continuation byte and a sequence missing its last byte.
  const char* malformed[] = {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xD0", "\x80", "a\xE2\x82"};
  for (const char* bad : malformed) {
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
    EXPECT_THROW(decode_utf8(bad), DecodingError);
  }
  EXPECT_THROW(encode_utf8(std::u32string{char32_t{0xD800}}), EncodingError);
  EXPECT_THROW(encode_utf8(std::u32string{char32_t{0x110000}}), EncodingError);
}

TEST(Utf8, CountsAndCutsByCharacters) {
  EXPECT_EQ(utf8_length("Привет, мир"), 11u);
  // The invalid byte counts as one character. The literal is split because b would otherwise be
  // read as a further hex digit of the escape.
  EXPECT_EQ(utf8_length("a\xFF" "b"), 3u);
  EXPECT_EQ(utf8_substr("Привет", 1, 3), "рив");
  EXPECT_EQ(utf8_substr("Привет", 4), "ет");
  EXPECT_EQ(utf8_substr("Привет", 10), "");
  const struct {
    const char* text;
    std::size_t max_bytes;
    const char* expected;
  } cuts[] = {
      {"Привет", 12, "Привет"}, {"Привет", 11, "Приве"}, {"Привет", 3, "П"},
      {"a€b", 3, "a"},          {"a€b", 4, "a€"},        {"𝄞", 3, ""}, {"abc", 0, ""},
  };
  // The limit is in bytes, but the cut falls between characters: a Cyrillic letter takes two
  // bytes, so 11 bytes hold five letters and one byte stays unused.
  for (const auto& c : cuts) EXPECT_EQ(utf8_truncate_bytes(c.text, c.max_bytes), c.expected) << c.text;
}

TEST(Case, MapsCyrillicIncludingYo) {
  const struct {
    const char* text;
    const char* lower;
    const char* upper;
  } cases[] = {
      {"ЁЛКА", "ёлка", "ЁЛКА"},
      {"Подстанция РП-10", "подстанция рп-10", "ПОДСТАНЦИЯ РП-10"},
      {"ABC xyz", "abc xyz", "ABC XYZ"},
      {"ЭЮЯ ъь", "эюя ъь", "ЭЮЯ ЪЬ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_lower(c.text), c.lower);
    EXPECT_EQ(to_upper(c.text), c.upper);
  }
  // Folding may turn one letter into two, ß into ss, which a letter-by-letter mapping could not
  // match.
  EXPECT_EQ(casefold("Straße"), casefold("STRASSE"));
  EXPECT_EQ(casefold("STRAẞE"), "strasse");
  EXPECT_TRUE(iequals("Ёлка", "ёЛКА"));
  EXPECT_FALSE(iequals("Ёлка", "Елка"));
  // Only ASCII letters change; Cyrillic bytes pass untouched.
  EXPECT_EQ(ascii_lower("SELECT Узел IF#DP"), "select Узел if#dp");
}

TEST(PathText, RoundTripsCyrillicNames) {
  const std::string text = "/tmp/Модели зима/a.rg2";
  EXPECT_EQ(path_text(to_path(text)), text);
  EXPECT_EQ(path_text(to_path(text).filename()), "a.rg2");
  EXPECT_EQ(path_text(to_path(text).parent_path().filename()), "Модели зима");
}

}  // namespace
}  // namespace velto::text
