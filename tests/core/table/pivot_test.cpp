/*
 * Checks pivoting: rows are grouped by index fields, which become row labels, while the values of
 * the column fields become heading parts under each value field. The same input is pivoted sorted
 * and unsorted, then with no column fields and another aggregation. One case moves a heading level
 * back into the rows to check that the cells stay with their keys.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/table/table_pivot.h"
#include "core/table/table_reshape.h"
#include "support/values.h"

namespace velto {
namespace {

using test::null;

DataTable pivot_violations() {
  // The rows cover the cases that matter: a repeated cell for key 1 in 2025 "зима", null values, a
  // null index field, and combinations that occur for one key only. Key 2 comes first, so sorted
  // and unsorted results differ.
  return DataTable::from_rows({"s_key", "Элемент", "Год", "РБУ", "i_max", "i_zag"}, {
                                                                                   {2, "Л-2", 2030, "лето", 200.0, 95.0},
                                                                                   {1, "Л-1", 2025, "зима", 310.0, 101.0},
                                                                                   {1, "Л-1", 2025, "зима", 305.0, 104.0},
                                                                                   {2, "Л-2", 2025, "зима", 150.0, 70.0},
                                                                                   {1, "Л-1", 2030, "лето", null, null},
                                                                                   {3, null, 2025, "зима", 1.0, 1.0},
                                                                                   {1, "Л-1", 2030, "зима", 100.0, null},
                                                                               });
}

PivotSpec spec(bool sort) {
  PivotSpec s;
  s.index = {"s_key", "Элемент"};
  s.columns = {"Год", "РБУ"};
  // "i_zag" is listed before "i_max" on purpose: sorting swaps the two, and the unsorted pivot
  // keeps this order.
  s.values = {"i_zag", "i_max"};
  s.sort = sort;
  s.fill = "-";
  return s;
}

DataTable labelled(std::vector<Column> levels, std::vector<std::pair<ColumnKey, Column>> columns) {
  DataTable table(RowLabels::from_levels(std::move(levels), {"s_key", "Элемент"}));
  // The pairs are bound by reference so that each column can be moved out of the list, which the
  // function owns.
  for (auto& [key, column] : columns) table.add_column(key, std::move(column));
  return table;
}

TEST(Pivot, SortedMaximaWithFillForMissingCells) {
  // The null index field drops its row. Key 1 in 2025 "зима" has two rows, and its maxima 310.0
  // and 104.0 come from different ones. A cell is filled with "-" both when no row exists and when
  // its values are all null, so "i_zag" for 2030 "зима" stays as a column of fills only.
  DataTable expected = labelled({Column{1, 2}, Column{"Л-1", "Л-2"}}, {
                                                                         {{"i_max", 2025, "зима"}, Column{310.0, 150.0}},
                                                                         {{"i_max", 2030, "зима"}, Column{100.0, "-"}},
                                                                         {{"i_max", 2030, "лето"}, Column{"-", 200.0}},
                                                                         {{"i_zag", 2025, "зима"}, Column{104.0, 70.0}},
                                                                         {{"i_zag", 2030, "зима"}, Column{"-", "-"}},
                                                                         {{"i_zag", 2030, "лето"}, Column{"-", 95.0}},
                                                                     });
  // The first heading level holds the value fields and has an empty name; the other two are named
  // after the column fields.
  expected.set_heading_level_names({"", "Год", "РБУ"});
  EXPECT_EQ(pivot_table(pivot_violations(), spec(true)), expected);
}

TEST(Pivot, UnsortedKeepsValueOrderAndFirstAppearanceFieldAfterField) {
  const DataTable pivot = pivot_table(pivot_violations(), spec(false));
  EXPECT_EQ(pivot.labels().labels_of(0), (Row{2, "Л-2"}));
  // Order of appearance is applied to each field in turn, not to pairs. The pair (2030, "зима")
  // occurs only in the last row, after (2025, "зима"), but stands before it because 2030 is the
  // first year seen.
  EXPECT_EQ(pivot.keys(), (std::vector<ColumnKey>{{"i_zag", 2030, "лето"}, {"i_zag", 2030, "зима"},
                                                  {"i_zag", 2025, "зима"}, {"i_max", 2030, "лето"},
                                                  {"i_max", 2030, "зима"}, {"i_max", 2025, "зима"}}));

  // The data level moved into the rows: one row per value field of each row key, in field order.
  const DataTable in_rows = stack_level(pivot, 0);
  EXPECT_EQ(in_rows.labels().level(2).values(), (std::vector<Value>{"i_zag", "i_max", "i_zag", "i_max"}));
  EXPECT_EQ(in_rows.keys(), (std::vector<ColumnKey>{{2030, "лето"}, {2030, "зима"}, {2025, "зима"}}));
  // Read in pairs of "i_zag" and "i_max": 70.0 and 150.0 belong to key 2, then 104.0 and 310.0 to
  // key 1.
  EXPECT_EQ(in_rows.column({2025, "зима"}).values(), (std::vector<Value>{70.0, 150.0, 104.0, 310.0}));
}

TEST(Pivot, WithoutColumnFieldsAndOtherAggregations) {
  PivotSpec s;
  s.index = {"Элемент"};
  s.values = {"i_max"};
  s.aggregation = Aggregation::Count;
  const DataTable counts = pivot_table(pivot_violations(), s);
  // Without column fields the heading is just the value field, with a single level.
  EXPECT_EQ(counts.keys(), (std::vector<ColumnKey>{"i_max"}));
  EXPECT_EQ(counts.labels().level(0).values(), (std::vector<Value>{"Л-1", "Л-2"}));
  // Count skips nulls: "Л-1" has four rows, one with a null "i_max", which gives 3. "Л-2" has two.
  EXPECT_EQ(counts.column("i_max").values(), (std::vector<Value>{3, 2}));

  // At least one value field is required; an empty list throws instead of giving a table of labels
  // only.
  s.values = {};
  EXPECT_THROW(pivot_table(pivot_violations(), s), ValueError);
  s.values = {"нет"};
  EXPECT_THROW(pivot_table(pivot_violations(), s), KeyError);
}

}  // namespace
}  // namespace velto
