/*
 * Scores how alike two strings are on a scale up to 100 and ranks a list of candidates by that
 * score. Words count regardless of order, case and punctuation, and equal scores keep list order.
 */
#include "core/table/string_matching.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(SimilarityString, WordOrderCaseAndPunctuationDoNotMatter) {
  EXPECT_DOUBLE_EQ(calculate_similarity_string("ПС Заречная-220", "220 заречная, пс"), 100.0);
  // The repeated fuzzy counts once, so both sides reduce to the same four words.
  EXPECT_DOUBLE_EQ(calculate_similarity_string("Fuzzy Was a Bear", "fuzzy fuzzy was a bear!"), 100.0);
  // Plain ratio wins where the word sets share nothing.
  EXPECT_DOUBLE_EQ(calculate_similarity_string("abcdefghij", "ABCDEFGXYZ"), 70.0);
  EXPECT_DOUBLE_EQ(calculate_similarity_string("", "abc"), 0.0);
}

TEST(FindInList, BestFirstStableAmongEqualScores) {
  const std::vector<std::string> names{"ПС Южная", "ПС Северная", "Южная ПС", "ТЭЦ-2"};
  const auto best = find_in_list(names, "южная пс", 3);
  ASSERT_EQ(best.size(), 3u);
  EXPECT_EQ(best[0].index, 0u);  // equal to the next one, and earlier
  EXPECT_EQ(best[1].index, 2u);
  EXPECT_DOUBLE_EQ(best[1].score, 100.0);
  EXPECT_EQ(best[2].candidate, "ПС Северная");
  EXPECT_EQ(find_in_list(names, "ТЭЦ 2").front().index, 3u);
  EXPECT_TRUE(find_in_list(std::vector<std::string>{}, "x").empty());
  // Values are compared through their text, so the integer 220 matches the query in full. Without
  // a count one match comes back.
  const auto from_values = find_in_list(std::vector<Value>{Value{110.0}, Value{std::int64_t{220}}}, "220");
  ASSERT_EQ(from_values.size(), 1u);
  EXPECT_EQ(from_values[0].candidate, "220");
}

}  // namespace
}  // namespace velto
