/*
 * Converts between UTF-8 text and CP1251 bytes, by direct calls and by codec name, with strict,
 * replacing and ignoring error modes. The tests also pin down error messages and the fallback that
 * tries UTF-8 before CP1251.
 */
#include "core/text/encoding.h"

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace velto::text {
namespace {

// "Привет Ёё" in CP1251.
const std::string kCp1251Privet = "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8";

TEST(Cp1251, RoundTripsCyrillic) {
  EXPECT_EQ(decode_cp1251(kCp1251Privet), "Привет Ёё");
  EXPECT_EQ(encode_cp1251("Привет Ёё"), kCp1251Privet);
  EXPECT_EQ(decode(kCp1251Privet, "Windows-1251"), "Привет Ёё");
  EXPECT_EQ(encode("№ «»", "CP1251"), "\xB9 \xAB\xBB");
}

TEST(Cp1251, DecodingIsStrictOrLenient) {
  // 0x98 is the one byte CP1251 leaves undefined.
  const std::string bytes = "a\x98" "b";
  // Strict mode is the default; the other two modes must be asked for.
  EXPECT_THROW(decode_cp1251(bytes), DecodingError);
  EXPECT_EQ(decode_cp1251(bytes, ErrorMode::replace), "a\uFFFDb");
  EXPECT_EQ(decode_cp1251(bytes, ErrorMode::ignore), "ab");
}

TEST(Cp1251, EveryDefinedByteRoundTripsAndTheErrorNamesItsPosition) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int byte = 0; byte < 256; ++byte)
    if (byte != 0x98) all += static_cast<char>(byte);
  const std::string decoded = decode_cp1251(all);
  EXPECT_EQ(encode_cp1251(decoded), all);
  EXPECT_EQ(decode_cp1251("\x80\x88\xA0\xB9\xC0\xFF"), "Ђ€\u00A0№Ая");
  try {
    // The position counts input bytes from 0: a, b, c and 0xE0 take 0 to 3, so the bad byte is at
    // 4.
    decode_cp1251("abc\xE0\x98");
    FAIL();
  } catch (const DecodingError& e) {
    EXPECT_NE(e.message().find("0x98 в позиции 4"), std::string::npos) << e.message();
  }
}

TEST(Cp1251, EncodingModesForUnencodableCharacters) {
  const std::string text = "Ом Ω и €";  // Ω has no CP1251 code, € has (0x88)
  EXPECT_THROW(encode_cp1251(text), EncodingError);
  EXPECT_EQ(encode_cp1251(text, ErrorMode::replace), "\xCE\xEC ? \xE8 \x88");
  // Dropping Ω leaves the spaces on both sides of it, hence two in a row.
  EXPECT_EQ(encode_cp1251(text, ErrorMode::ignore), "\xCE\xEC  \xE8 \x88");
  // The literal is split because a b right after the escape would be read as a further hex digit.
  // 0xFF cannot occur in UTF-8 and is replaced like a character without a code.
  EXPECT_EQ(encode_cp1251("a\xFF" "b", ErrorMode::replace), "a?b");
  try {
    encode_cp1251("xΩ");
    FAIL();
  } catch (const EncodingError& e) {
    EXPECT_NE(e.message().find("Ω"), std::string::npos) << e.message();
  }
}

TEST(Encoding, Utf8AndUnknownNames) {
  EXPECT_EQ(decode("Привет", "utf_8"), "Привет");
  // 0xD0 opens a two-byte sequence, and its second byte is absent.
  EXPECT_THROW(decode("\xD0", "utf-8"), DecodingError);
  EXPECT_EQ(decode("a\xD0" "b", "utf-8", ErrorMode::replace), "a\uFFFDb");
  EXPECT_EQ(encode("a\xD0" "b", "UTF8", ErrorMode::ignore), "ab");
  EXPECT_TRUE(is_utf8_name("UTF-8"));
  EXPECT_FALSE(is_utf8_name("cp1251"));
  try {
    decode("x", "no-such-codec");
    FAIL();
  } catch (const DecodingError&) {
    FAIL() << "an unknown name is no decoding error";
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message(), "Неизвестная кодировка: no-such-codec");
  }
  EXPECT_EQ(parse_error_mode("replace"), ErrorMode::replace);
  EXPECT_THROW(parse_error_mode("xmlcharrefreplace"), ValueError);
}

TEST(Encoding, DecodesUtf8ElseCp1251) {
  const DecodedText utf8 = decode_utf8_or_cp1251("Привет Ёё");
  EXPECT_EQ(utf8.text, "Привет Ёё");
  EXPECT_EQ(utf8.encoding, "utf-8");
  // UTF-8 has to be tried first: CP1251 gives a meaning to almost any byte and would accept UTF-8
  // text as garbled letters.
  const DecodedText old = decode_utf8_or_cp1251(kCp1251Privet);
  EXPECT_EQ(old.text, "Привет Ёё");
  EXPECT_EQ(old.encoding, "cp1251");
  // 0xFF rules out UTF-8 and 0x98 has no meaning in CP1251, so both attempts fail.
  EXPECT_THROW(decode_utf8_or_cp1251("\xFF\x98"), DecodingError);
}

}  // namespace
}  // namespace velto::text
