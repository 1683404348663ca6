// The Ratcliff-Obershelp ratio and the closest-word suggestion built on it.

#include <gtest/gtest.h>

#include "core/text/sequence_match.h"

namespace velto::text {
namespace {

TEST(SequenceMatch, RatioAndClosestWord) {
  EXPECT_DOUBLE_EQ(sequence_ratio("abcd", "bcde"), 0.75);
  EXPECT_DOUBLE_EQ(sequence_ratio("", ""), 1.0);
  EXPECT_DOUBLE_EQ(sequence_ratio("расчот", "расчёт"), 10.0 / 12.0);
  // Equal ratios: the candidate that sorts last wins.
  EXPECT_EQ(closest_match("расчот", {"расчет", "расчёт", "дтн"}), "расчёт");
  EXPECT_EQ(closest_match("удалить ", {"удалить", "удалить тег"}), "удалить");
  EXPECT_EQ(closest_match("exit", {"расчет", "выход"}), std::nullopt);
}

}  // namespace
}  // namespace velto::text
