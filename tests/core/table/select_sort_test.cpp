/*
 * Selects, filters, deduplicates and sorts small tables, then reads the result mainly through its
 * row labels. The source rows are numbered from 0 and keep their numbers, so a list of labels
 * shows which rows survived and in what order. The branches() table is shared by the selection
 * tests; the sorting tests build their own tables with ties and nulls.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/table/table_select.h"
#include "core/table/table_sort.h"
#include "support/values.h"

namespace velto {
namespace {

using test::null;

// Rows 0 and 3 agree in name and i_max but differ in ip, rows 0 and 1 share an ip, and name and
// i_max have one null apiece. The expected labels below depend on this layout.
DataTable branches() {
  return DataTable::from_rows({"ip", "iq", "name", "i_max"}, {
                                                                 {1, 2, "Л-1", 300.0},
                                                                 {1, 3, "Л-2", null},
                                                                 {2, 3, "Т-1", 120.5},
                                                                 {3, 4, "Л-1", 300.0},
                                                                 {4, 5, null, 80.0},
                                                             });
}

std::vector<Value> column_values(const DataTable& table, const ColumnKey& key) { return table.column(key).values(); }
std::vector<Value> label_values(const DataTable& table) { return table.labels().level(0).values(); }

TEST(Select, ChoosesColumnsInTheGivenOrder) {
  const DataTable chosen = select_columns(branches(), {"name", "ip"});
  EXPECT_EQ(chosen.keys(), (std::vector<ColumnKey>{"name", "ip"}));
  EXPECT_EQ(chosen.row_count(), 5u);
  EXPECT_THROW(select_columns(branches(), {"нет"}), KeyError);

  DataTable wide;
  wide.add_column({"U", 2025}, Column{1, 2});
  wide.add_column({"U", 2030}, Column{3, 4});
  wide.add_column({"P", 2025}, Column{5, 6});
  // A one-part key on two-level headings picks the whole group of columns under it, in table
  // order.
  EXPECT_EQ(select_columns(wide, {"U"}).keys(), (std::vector<ColumnKey>{{"U", 2025}, {"U", 2030}}));
}

TEST(Filter, KeepsMatchingRowsWithTheirLabels) {
  const DataTable table = branches();
  // The results are computed while this array is built, so the loop below just compares them. Row
  // 1 is the one with a null i_max, and the mask is true at positions 2 and 4.
  const struct {
    const char* name;
    DataTable result;
    std::vector<Value> labels;
  } cases[] = {
      {"predicate on rows", filter_rows(table, [](const RowView& r) { return as_int(r["ip"]) == 1; }), {0, 1}},
      {"mask", filter_rows(table, std::vector<bool>{false, false, true, false, true}), {2, 4}},
      {"predicate on one column", filter_rows(table, "i_max", [](const Value& v) { return is_empty(v); }), {1}},
      {"nothing", filter_rows(table, [](const RowView&) { return false; }), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(label_values(c.result), c.labels) << c.name;
    EXPECT_EQ(c.result.keys(), table.keys()) << c.name;
    // The column type must not be worked out again from the remaining cells: one case leaves a
    // lone null in i_max and another leaves no rows.
    EXPECT_EQ(c.result.type(3), ColumnType::Float) << c.name;
  }
  // A mask needs one entry per row; here one entry meets five rows.
  EXPECT_THROW(filter_rows(table, std::vector<bool>{true}), ValueError);
  EXPECT_EQ(column_values(head(table, 2), "name"), (std::vector<Value>{"Л-1", "Л-2"}));
  EXPECT_TRUE(head(table, 2).labels().is_range());
}

TEST(DropDuplicates, KeepsFirstOrLastOfEqualKeys) {
  const DataTable table = branches();
  // Rows 0 and 3 share the key (Л-1, 300.0). Keeping the first drops row 3, keeping the last drops
  // row 0, and the survivors stay in table order either way.
  EXPECT_EQ(label_values(drop_duplicates(table, {"name", "i_max"})), (std::vector<Value>{0, 1, 2, 4}));
  EXPECT_EQ(label_values(drop_duplicates(table, {"name", "i_max"}, KeepDuplicate::Last)),
            (std::vector<Value>{1, 2, 3, 4}));
  EXPECT_EQ(label_values(drop_duplicates(table, {"ip"})), (std::vector<Value>{0, 2, 3, 4}));
  EXPECT_EQ(drop_duplicates(table).row_count(), 5u);  // all columns: every row differs
}

TEST(DropAllNullColumns, LeavesColumnsWithAValue) {
  DataTable table = branches();
  // A declared type does not save a column whose cells are null throughout, while name and i_max
  // stay because they have one null among values.
  table.add_column("empty", Column(ColumnType::Float, {null, null, null, null, null}));
  EXPECT_EQ(drop_all_null_columns(table).keys(), branches().keys());
}

TEST(Sort, IsStableWithNullsLastInBothDirections) {
  const DataTable table = DataTable::from_rows({"k", "v", "t"}, {
                                                                    {2, 1.5, "b"},
                                                                    {null, 0.5, "a"},
                                                                    {1, null, "c"},
                                                                    {2, 0.5, "a"},
                                                                    {1, 2.5, null},
                                                                    {2, 1.5, "a"},
                                                                });
  // Descending order is not the ascending result reversed: for k it gives 0, 3, 5, 2, 4, 1, where
  // ties keep their source order and the null row 1 stays last. The same holds within a tie: for k
  // = 1, row 4 comes before row 2, whose v is null, in both directions of v.
  const struct {
    const char* name;
    std::vector<SortKey> keys;
    std::vector<Value> order;  // row labels of the result
  } cases[] = {
      {"one key, ties keep order", {"k"}, {2, 4, 0, 3, 5, 1}},
      {"one key descending", {{"k", false}}, {0, 3, 5, 2, 4, 1}},
      {"two keys", {"k", "v"}, {4, 2, 3, 0, 5, 1}},
      {"two keys, second descending", {"k", {"v", false}}, {4, 2, 0, 5, 3, 1}},
      {"text key, null last", {"t"}, {1, 3, 5, 0, 2, 4}},
      {"text key descending, null last", {{"t", false}}, {2, 0, 1, 3, 5, 4}},
      {"three keys", {"k", "v", "t"}, {4, 2, 3, 5, 0, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(label_values(sort_rows(table, c.keys)), c.order) << c.name;
  EXPECT_THROW(sort_rows(table, {"нет"}), KeyError);
}

TEST(Sort, OrdersMixedColumnsAndHeadings) {
  const DataTable mixed = DataTable::from_rows({"x"}, {{"b"}, {10}, {2.5}, {"a"}, {true}});
  // Numbers compare by value, so 2.5 comes before 10, which text order would reverse. Text follows
  // the numbers.
  EXPECT_EQ(column_values(sort_rows(mixed, {"x"}), "x"), (std::vector<Value>{true, 2.5, 10, "a", "b"}));

  DataTable wide;
  wide.add_column({"U", 2030}, Column{1});
  wide.add_column({"P", 2025}, Column{2});
  wide.add_column({"U", 2025}, Column{3});
  // Headings compare part by part: P before U first, then 2025 before 2030 within U.
  EXPECT_EQ(sort_columns(wide).keys(), (std::vector<ColumnKey>{{"P", 2025}, {"U", 2025}, {"U", 2030}}));
}

}  // namespace
}  // namespace velto
