/*
 * Exercises a table of typed columns under single or multi-part headings, with row labels beside
 * it. Most cases start from a small grid with Int, Text and Float columns, change it through a run
 * of edits and compare the state after each step. The steps of a case share one table, so a later
 * expectation depends on every edit before it. Calls expected to throw sit between the edits, and
 * the checks after them rely on the table still being usable.
 */
#include "core/table/data_table.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/table/value_order.h"
#include "support/values.h"

namespace velto {
namespace {

using test::null;

DataTable grid() {
  // The kinds come from the cells that are not null: "Узел" is Text and "U" is Float although each
  // has one null. Tests that edit the grid count on exactly three rows and on the null at row 1 of
  // "U".
  return DataTable::from_rows({"rm_id", "Узел", "U"}, {{1, "Шина 1", 110.5}, {2, "Шина 2", null}, {3, null, 6.3}});
}

TEST(DataTable, BuildsFromRowsAndColumnsWithInferredOrDeclaredKinds) {
  const DataTable table = grid();
  EXPECT_EQ(table.row_count(), 3u);
  EXPECT_EQ(table.column_count(), 3u);
  EXPECT_EQ(table.type(0), ColumnType::Int);
  EXPECT_EQ(table.type(1), ColumnType::Text);
  EXPECT_EQ(table.type(2), ColumnType::Float);
  EXPECT_TRUE(table.labels().is_range());

  const DataTable same = DataTable::from_columns({{"rm_id", Column{1, 2, 3}},
                                                  {"Узел", Column{"Шина 1", "Шина 2", null}},
                                                  {"U", Column{110.5, null, 6.3}}});
  EXPECT_EQ(table, same);

  // Declared kinds win over the cells: the integers 1 and 2 are stored as reals, and "b" is Text
  // though it holds only nulls.
  const DataTable declared =
      DataTable::from_rows({"a", "b"}, {ColumnType::Float, ColumnType::Text}, {{1, null}, {2, null}});
  EXPECT_EQ(declared.type(0), ColumnType::Float);
  EXPECT_TRUE(is_double(declared.at(0, 0)));
  EXPECT_THROW(DataTable::from_rows({"a"}, {ColumnType::Int}, {{"x"}}), TypeError);
  // One value for two headings is an error; short rows are not padded with nulls.
  EXPECT_THROW(DataTable::from_rows({"a", "b"}, {{1}}), ValueError);
}

TEST(DataTable, LooksColumnsUpByNameOrFullHeading) {
  DataTable table;
  table.add_column({"i_max", 2025}, Column{1.0});
  table.add_column({"i_max", 2030}, Column{2.0});
  table.add_column("rm_id", Column{7});  // filled up to ("rm_id", "")
  EXPECT_EQ(table.heading_levels(), 2u);
  EXPECT_EQ(table.key(2), (ColumnKey{"rm_id", ""}));

  EXPECT_EQ(table.position({"i_max", 2030}), 1u);
  EXPECT_EQ(table.position({"i_max", 2030.0}), 1u);  // heading parts compare as values
  EXPECT_EQ(table.position("rm_id"), 2u);           // one column under that first level
  EXPECT_EQ(table.positions_under("i_max"), (std::vector<std::size_t>{0, 1}));
  // An ambiguous first level gives an empty result from find but a KeyError from position.
  EXPECT_FALSE(table.find("i_max").has_value());
  EXPECT_THROW(table.position("i_max"), KeyError);  // several columns
  EXPECT_THROW(table.position("нет"), KeyError);
  EXPECT_THROW(table.position({"i_max", "2030"}), KeyError);  // text is not the number
  // The table already has two heading levels. A shorter heading is filled up, but one with three
  // parts cannot fit.
  EXPECT_THROW(table.add_column({"a", "b", "c"}, Column{1}), ValueError);
}

TEST(DataTable, EditsColumns) {
  DataTable table = grid();
  table.rename_column("U", "U, кВ");
  table.insert_column(1, "flag", Column{true, false, true});
  EXPECT_EQ(table.keys(), (std::vector<ColumnKey>{"rm_id", "flag", "Узел", "U, кВ"}));
  table.reorder_columns({"U, кВ", "rm_id", "Узел", "flag"});
  EXPECT_EQ(table.key(0), ColumnKey("U, кВ"));
  // take_column hands the cells over and also removes the column, which is why "flag" is gone from
  // the keys checked below.
  const Column flags = table.take_column("flag");
  EXPECT_EQ(flags, (Column{true, false, true}));
  table.remove_column("Узел");
  EXPECT_EQ(table.keys(), (std::vector<ColumnKey>{"U, кВ", "rm_id"}));
  table.transform_column("rm_id", [](const Value& v) { return Value(as_int(v) * 10); });
  EXPECT_EQ(table.column("rm_id"), (Column{10, 20, 30}));
  // Replacing a column may change its kind, here from Int to Text; only the length has to fit the
  // table.
  table.replace_column("rm_id", Column{"a", "b", "c"});
  EXPECT_EQ(table.type(1), ColumnType::Text);

  table.permute_columns({1, 0});
  EXPECT_EQ(table.keys(), (std::vector<ColumnKey>{"rm_id", "U, кВ"}));
  // Only the null at row 1 is filled, and 0 is stored as 0.0, so the column stays Float.
  table.fill_nulls(1, 0);  // an integer into a Float column
  EXPECT_EQ(table.column(1), (Column{110.5, 0.0, 6.3}));
  table.fill_nulls(1, "-");
  EXPECT_EQ(table.type(1), ColumnType::Float);  // nothing left to fill
  // Position 0 is named twice and position 1 not at all, so this is no permutation.
  EXPECT_THROW(table.permute_columns({0, 0}), ValueError);

  EXPECT_THROW(table.add_column("rm_id", Column{1, 2, 3}), ValueError);  // duplicate heading
  EXPECT_THROW(table.add_column("short", Column{1}), ValueError);        // wrong length
  EXPECT_THROW(table.rename_column("U, кВ", "rm_id"), ValueError);
  table.rename_column("rm_id", "rm_id");  // to itself: nothing changes
  // A new order has to name each column exactly once; leaving "U, кВ" out does not drop it but
  // throws.
  EXPECT_THROW(table.reorder_columns({"rm_id"}), ValueError);
  EXPECT_THROW(table.reorder_columns({"rm_id", "rm_id"}), ValueError);
  EXPECT_THROW(table.remove_column("нет"), KeyError);
}

TEST(DataTable, ReadsAndWritesCellsAndRows) {
  DataTable table = grid();
  EXPECT_EQ(std::get<std::string>(table.at(0, "Узел")), "Шина 1");
  table.set(1, 2, 10);  // an integer into a Float column stays a real
  EXPECT_TRUE(values_identical(table.at(1, 2), Value(10.0)));
  // The grid has rows 0 to 2, so row 3 is the first one out of range.
  EXPECT_THROW(table.at(3, 0), IndexError);

  table.append_row({4, "Шина 4", 35.0});
  EXPECT_EQ(table.row_count(), 4u);
  // The default labels grow with the table: after 0, 1, 2 the appended row gets 3.
  EXPECT_EQ(table.labels().label(3), Value(std::int64_t{3}));
  EXPECT_THROW(table.append_row({5}), ValueError);

  std::vector<std::int64_t> ids;
  for (const RowView row : table) ids.push_back(std::get<std::int64_t>(row["rm_id"]));
  // Four ids, not five: the refused one-value row above left nothing behind.
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(table.row(3).values(), (Row{4, "Шина 4", 35.0}));
}

TEST(DataTable, EqualityLooksAtKindsLabelsAndHeadings) {
  const DataTable a = DataTable::from_rows({"x"}, {{1}, {2}});
  EXPECT_EQ(a, DataTable::from_rows({"x"}, {{1}, {2}}));
  // The numbers are equal, but an Int column and a Float column make the tables differ.
  EXPECT_NE(a, DataTable::from_rows({"x"}, {{1.0}, {2.0}}));
  EXPECT_NE(a, DataTable::from_rows({"y"}, {{1}, {2}}));
  DataTable relabelled = a;
  relabelled.set_labels(RowLabels::from_levels({Column{5, 6}}));
  EXPECT_NE(a, relabelled);
  relabelled.set_labels(RowLabels::from_levels({Column{0, 1}}));
  EXPECT_EQ(a, relabelled);  // explicit 0..n-1 equals the default range
  DataTable named = a;
  // Only the name of the heading level changes here; cells, kinds, headings and labels all stay
  // equal.
  named.set_heading_level_names({"поле"});
  EXPECT_NE(a, named);
}

}  // namespace
}  // namespace velto
