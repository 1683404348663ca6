/*
 * Checks a fuzzy text search over one column that returns the best row as a one-row table with an
 * added "score", or nothing when no row reaches 70. The cases cover ties, both sides of the
 * threshold, an empty table and a missing column.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/table/data_table.h"
#include "core/table/string_matching.h"

namespace velto {
namespace {

DataTable nodes() {
  return DataTable::from_rows({"ny", "name"}, {
                                                  {Value{std::int64_t{1}}, Value{std::string("abcdefghij")}},
                                                  {Value{std::int64_t{2}}, Value{std::string("ПС Южная 220")}},
                                                  {Value{std::int64_t{3}}, Value{std::string("220 южная пс")}},
                                              });
}

TEST(FindInDf, BestRowWithItsScore) {
  const DataTable table = nodes();
  // The query differs from rows 2 and 3 in letter case, word order and the hyphen, and still
  // scores 100 against both.
  const auto found = find_in_df(table, "name", "Южная ПС-220");
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->row_count(), 1u);
  // Two rows score 100: the first one in table order.
  EXPECT_EQ(found->at(0, "ny"), Value{std::int64_t{2}});
  EXPECT_EQ(found->at(0, "score"), Value{100.0});
  // The score is added to the returned table only; the searched one keeps its columns.
  EXPECT_FALSE(table.contains("score"));
}

TEST(FindInDf, ThresholdOfSeventy) {
  const DataTable table = nodes();
  // 7 of 10 letters in common: exactly 70.
  const auto at_threshold = find_in_df(table, "name", "ABCDEFGXYZ");
  // The scores fit twice the common letters over the total length: 2 * 7 / 20 gives 70 here, which
  // still passes, and 2 * 8 / 23 gives 69.6 below.
  ASSERT_TRUE(at_threshold.has_value());
  EXPECT_EQ(at_threshold->at(0, "ny"), Value{std::int64_t{1}});
  EXPECT_EQ(at_threshold->at(0, "score"), Value{70.0});
  // 8 letters in common with 10 and 13 letters: 69.6, below.
  EXPECT_FALSE(find_in_df(table, "name", "abcdefghxyzkl").has_value());
}

TEST(FindInDf, EmptyTableAndMissingColumn) {
  // An empty table has no "name" column either, yet the answer is no match, not an error.
  EXPECT_FALSE(find_in_df(DataTable(), "name", "x").has_value());
  try {
    find_in_df(nodes(), "название", "x");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Колонка 'название' не найдена в DataFrame");
  }
}

}  // namespace
}  // namespace velto
