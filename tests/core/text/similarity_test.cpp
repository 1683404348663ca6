#include "core/text/similarity.h"

#include <gtest/gtest.h>

namespace velto::text {
namespace {

// Reference scores of the RapidFuzz scorers (without pre-processing unless stated).
TEST(Similarity, RatioIsNormalisedIndelSimilarity) {
  EXPECT_NEAR(ratio("this is a test", "this is a test!"), 96.551724137931, 1e-9);
  EXPECT_NEAR(ratio("fuzzy wuzzy was a bear", "wuzzy fuzzy was a bear"), 90.909090909090, 1e-9);
  EXPECT_DOUBLE_EQ(ratio("", ""), 100.0);
  EXPECT_DOUBLE_EQ(ratio("abc", ""), 0.0);
  EXPECT_DOUBLE_EQ(ratio("abc", "xyz"), 0.0);
  // Code points, not bytes: one Cyrillic letter of six differs.
  EXPECT_NEAR(ratio("Шахтёр", "Шахтер"), 100.0 * 10 / 12, 1e-9);
  EXPECT_NEAR(ratio("ПС Заречная", "ПС Заречная 2"), 100.0 * (1 - 2.0 / 24), 1e-9);
}

TEST(Similarity, PartialRatioFindsTheBestWindow) {
  EXPECT_DOUBLE_EQ(partial_ratio("this is a test", "this is a test!"), 100.0);
  EXPECT_DOUBLE_EQ(partial_ratio("this is a test!", "this is a test"), 100.0);
  EXPECT_NEAR(partial_ratio("a certain string", "cetain"), 83.333333333333, 1e-9);
  EXPECT_DOUBLE_EQ(partial_ratio("Заречная", "ПС 110 кВ Заречная"), 100.0);
  // Windows that run off the start: "bcd" matches the prefix "bc" of "bcxyz".
  EXPECT_DOUBLE_EQ(partial_ratio("abc", "bcxyz"), 80.0);
  // Equal lengths are compared both ways round.
  EXPECT_NEAR(partial_ratio("abcd", "cdab"), 66.666666666667, 1e-9);
  EXPECT_DOUBLE_EQ(partial_ratio("", ""), 100.0);
  EXPECT_DOUBLE_EQ(partial_ratio("", "abc"), 0.0);
}

TEST(Similarity, TokenSetRatioComparesWordSets) {
  EXPECT_DOUBLE_EQ(token_set_ratio("fuzzy was a bear", "fuzzy fuzzy was a bear"), 100.0);
  EXPECT_DOUBLE_EQ(token_set_ratio("fuzzy was a bear but not a dog", "fuzzy was a bear"), 100.0);
  EXPECT_NEAR(token_set_ratio("fuzzy was a bear but not a dog", "fuzzy was a bear but not a cat"), 92.307692307692,
              1e-9);
  EXPECT_DOUBLE_EQ(token_set_ratio("", "abc"), 0.0);
  EXPECT_DOUBLE_EQ(token_set_ratio("ПС Южная 220", "220 Южная ПС"), 100.0);
  // No common word: the sorted remainders are compared.
  EXPECT_NEAR(token_set_ratio("abc def", "abd xyz"), 100.0 - 100.0 * 8 / 14, 1e-9);
}

TEST(Similarity, DefaultProcessing) {
  EXPECT_EQ(default_process("  Hello, World!  "), "hello  world");
  EXPECT_EQ(default_process("ПС «ЗАРЕЧНАЯ»-2_нов"), "пс  заречная  2 нов");
  EXPECT_EQ(default_process("Ёлка №5"), "ёлка  5");
  EXPECT_EQ(default_process("-- ,"), "");
  EXPECT_EQ(default_process(U"ABC"), U"abc");
}

TEST(Similarity, LongTextsUseSeveralWords) {
  const std::string a(150, 'a');
  std::string b = a;
  b[70] = 'b';
  EXPECT_NEAR(ratio(a, b), 100.0 * (1 - 2.0 / 300), 1e-9);
  // Both ways round for equal lengths: b against the 149-letter prefix of a.
  EXPECT_NEAR(partial_ratio(a, b), 100.0 * (1 - 1.0 / 299), 1e-9);
}

}  // namespace
}  // namespace velto::text
