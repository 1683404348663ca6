/*
 * Feeds raw MTEXT strings through mtext_plain_text and compares the exact plain text, from
 * formatting codes and stacked fractions to escapes and malformed endings.
 */
#include <gtest/gtest.h>

#include "infrastructure/dxf/mtext_plain_text.h"

namespace velto::dxf {
namespace {

TEST(MTextPlainText, RemovesFormattingCodesAndBreaksParagraphs) {
  // A code with a value takes everything up to its semicolon, so the unclosed \T swallows the
  // rest, while \U+ without hex digits and a lone trailing backslash stay as written.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Узел 1", "Узел 1"},
      {"Первая\\PВторая\\PТретья", "Первая\nВторая\nТретья"},
      {"{\\fArial|b1|i0;Жирный} текст", "Жирный текст"},
      {"\\H2.5;\\C1;Красный\\c255;", "Красный"},
      {"\\A1;\\pxi-3,l3;Абзац", "Абзац"},
      {"\\LПодчёркнутый\\l и \\Oнадчёркнутый\\o", "Подчёркнутый и надчёркнутый"},
      {"\\S1^2; и \\S3#4;", "1/2 и 3/4"},
      {"a\\~b", "a b"},
      {"\\\\ \\{ \\}", "\\ { }"},
      {"\\U+0416\\U+XYZ", "Ж\\U+XYZ"},
      {"^Jстрока^Iтаб", "\nстрока таб"},
      {"\\Tнезакрытый", ""},
      {"хвост\\", "хвост\\"},
      {"", ""},
  };
  for (const auto& [raw, plain] : cases) EXPECT_EQ(mtext_plain_text(raw), plain) << raw;
}

}  // namespace
}  // namespace velto::dxf
