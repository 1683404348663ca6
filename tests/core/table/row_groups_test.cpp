/*
 * Compares group_rows with a plain reference built from a sorted map of whole rows. The random
 * tables are small in value range, so many rows share a key tuple, and the same rows are grouped
 * by first row and ascending to check that both agree. Fixed tables cover order by key appearance,
 * many wide keys, and grouping without keys.
 */
#include "core/table/row_groups.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/table/data_table.h"
#include "core/table/table_columns.h"
#include "core/table/value_order.h"

namespace velto {
namespace {

struct TupleLess {
  bool operator()(const Row& a, const Row& b) const {
    // A shorter row that is a prefix of a longer one sorts first. Two rows count as equal when
    // neither is less than the other.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), ValueLess{});
  }
};

// Small domains with nulls, so that groups repeat.
Value key_cell(unsigned pick, bool numeric) {
  if (pick == 0) return Value{};
  if (!numeric) return std::string(1, static_cast<char>('a' + pick % 4));
  // Odd picks give integers and even picks give doubles, so the same number enters in both forms:
  // pick 5 gives the integer 2, pick 2 gives 2.0.
  if (pick % 2) return static_cast<std::int64_t>(pick % 3);
  return static_cast<double>(pick % 3);
}

DataTable random_keys(std::size_t rows, std::size_t keys, unsigned seed) {
  // The fixed seed gives the same table on each run. With three keys there are at most 4 * 5 * 4 =
  // 80 distinct tuples, nulls included, so 400 rows must repeat some.
  std::mt19937 random(seed);
  std::vector<ColumnKey> names;
  for (std::size_t k = 0; k < keys; ++k) names.emplace_back("k" + std::to_string(k));
  Rows data;
  for (std::size_t r = 0; r < rows; ++r) {
    Row row;
    for (std::size_t k = 0; k < keys; ++k) row.push_back(key_cell(random() % 7, k % 2 == 0));
    data.push_back(std::move(row));
  }
  return DataTable::from_rows(names, data);
}

TEST(RowGroups, MatchTuplesCompareByValueInEveryOrder) {
  for (const bool skip_nulls : {false, true}) {
    const DataTable table = random_keys(400, 3, skip_nulls ? 7u : 11u);
    const KeyColumns keys = all_columns(table);

    // Expected: tuples in first-row order and ascending order, by plain comparison of rows.
    std::map<Row, std::size_t, TupleLess> first_row;
    std::vector<Row> first_row_order;
    for (std::size_t r = 0; r < table.row_count(); ++r) {
      Row tuple = table.row_values(r);
      if (skip_nulls && std::any_of(tuple.begin(), tuple.end(), is_empty)) continue;
      // emplace leaves an existing entry alone, so the map keeps the lowest row number of a tuple,
      // and the list grows just when the tuple is new.
      if (first_row.emplace(tuple, r).second) first_row_order.push_back(tuple);
    }

    const RowGroups by_row = group_rows(keys, table.row_count(), skip_nulls, GroupOrder::FirstRow);
    const RowGroups ascending = group_rows(keys, table.row_count(), skip_nulls, GroupOrder::Ascending);
    ASSERT_EQ(by_row.group_count(), first_row.size());
    ASSERT_EQ(ascending.group_count(), first_row.size());
    std::size_t g = 0;
    for (const auto& [tuple, row] : first_row) EXPECT_EQ(ascending.first_rows[g++], row);
    for (std::size_t i = 0; i < first_row_order.size(); ++i)
      EXPECT_EQ(by_row.first_rows[i], first_row.at(first_row_order[i]));
    for (std::size_t r = 0; r < table.row_count(); ++r) {
      const std::size_t group = by_row.group_of_row[r];
      // kNoRow marks a row left out of the grouping, which is allowed just when rows with nulls
      // are skipped.
      if (group == kNoRow) {
        EXPECT_TRUE(skip_nulls);
        continue;
      }
      EXPECT_EQ(TupleLess{}(table.row_values(r), table.row_values(by_row.first_rows[group])), false);
      EXPECT_EQ(TupleLess{}(table.row_values(by_row.first_rows[group]), table.row_values(r)), false);
      EXPECT_EQ(ascending.first_rows[ascending.group_of_row[r]], by_row.first_rows[group]);
    }
  }
}

TEST(RowGroups, KeyAppearanceOrdersKeyAfterKey) {
  // First appearance of a: y before x; of b: 2 before 1.
  const DataTable table = DataTable::from_rows({"a", "b"}, {{"y", 2}, {"x", 1}, {"y", 1}, {"x", 2}});
  // In a, y ranks before x; in b, 2 ranks before 1. Ranking by a and then b gives rows 0, 2, 3, 1,
  // whereas order by first row would give 0, 1, 2, 3.
  const RowGroups groups = group_rows(all_columns(table), 4, false, GroupOrder::KeyAppearance);
  EXPECT_EQ(groups.first_rows, (std::vector<std::size_t>{0, 2, 3, 1}));  // (y,2) (y,1) (x,2) (x,1)
}

TEST(RowGroups, ManyKeysWithManyValuesDoNotOverflowTheCombinedCodes) {
  // 12 keys of 200 distinct values each: the combined codes must be renumbered on the way.
  constexpr std::size_t rows = 200;
  DataTable table;
  for (std::size_t k = 0; k < 12; ++k) {
    Column column(ColumnType::Int);
    // Values run from 0 to 99, so twelve keys could span up to 100^12 = 10^24 combinations, more
    // than 64 bits can number, although 200 rows hold at most 200 of them.
    for (std::size_t r = 0; r < rows; ++r) column.push_back(static_cast<std::int64_t>((r * (k + 1)) % rows / 2));
    table.add_column("k" + std::to_string(k), std::move(column));
  }
  const RowGroups groups = group_rows(all_columns(table), rows, false, GroupOrder::Ascending);
  std::map<Row, std::size_t, TupleLess> distinct;
  for (std::size_t r = 0; r < rows; ++r) distinct.emplace(table.row_values(r), r);
  ASSERT_EQ(groups.group_count(), distinct.size());
  std::size_t g = 0;
  for (const auto& [tuple, row] : distinct) EXPECT_EQ(groups.first_rows[g++], row);
}

TEST(RowGroups, WithoutKeysEveryRowIsOneGroup) {
  const RowGroups groups = group_rows({}, 3, true);
  EXPECT_EQ(groups.group_of_row, (std::vector<std::size_t>{0, 0, 0}));
  // No rows means no groups, not one empty group.
  EXPECT_EQ(group_rows({}, 0, true).group_count(), 0u);
}

}  // namespace
}  // namespace velto
