/*
 * Moves row label levels into column headings and back, and turns plain columns into labels. The
 * table from regimes() lists 2030 before 2025 and лето before зима, so order of appearance and
 * sorted order give different headings. A round trip checks spreading against stacking, and small
 * hand-made tables cover absent cells, repeated labels and wrong level numbers.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/table/table_labels.h"
#include "core/table/table_reshape.h"
#include "support/values.h"

namespace velto {
namespace {

using test::null;

// Voltages and loads per node, year and season, rows nested in that order.
DataTable regimes() {
  const DataTable flat = DataTable::from_rows({"Узел", "Год", "РБУ", "U", "P"}, {
                                                                                 {"A", 2030, "лето", 110.0, 5.0},
                                                                                 {"A", 2030, "зима", 112.0, 7.0},
                                                                                 {"A", 2025, "лето", 109.0, 4.0},
                                                                                 {"A", 2025, "зима", 111.0, 6.0},
                                                                                 {"B", 2030, "лето", 35.0, 1.0},
                                                                                 {"B", 2030, "зима", 36.0, 2.0},
                                                                                 {"B", 2025, "лето", 34.0, 0.5},
                                                                                 {"B", 2025, "зима", 35.5, 1.5},
                                                                             });
  return columns_to_labels(flat, {"Узел", "Год", "РБУ"});
}

TEST(Spread, MovesLabelLevelsIntoHeadingsInTheWantedOrder) {
  // Label levels count from 0, so 1 and 2 are the year and the season. The value column's name
  // stays the outermost heading part; two value columns, two years and two seasons give eight
  // columns.
  const DataTable appearance = spread_levels(regimes(), {1, 2}, {.order = LevelOrder::Appearance});
  EXPECT_EQ(appearance.keys(), (std::vector<ColumnKey>{{"U", 2030, "лето"}, {"U", 2030, "зима"},
                                                       {"U", 2025, "лето"}, {"U", 2025, "зима"},
                                                       {"P", 2030, "лето"}, {"P", 2030, "зима"},
                                                       {"P", 2025, "лето"}, {"P", 2025, "зима"}}));
  EXPECT_EQ(appearance.heading_level_names(), (std::vector<std::string>{"", "Год", "РБУ"}));
  EXPECT_EQ(appearance.labels().level(0).values(), (std::vector<Value>{"A", "B"}));
  EXPECT_EQ(appearance.labels().level_names(), (std::vector<std::string>{"Узел"}));
  EXPECT_EQ(appearance.column({"P", 2025, "лето"}).values(), (std::vector<Value>{4.0, 0.5}));

  // Sorting is the default and orders the moved parts: 2025 before 2030 and зима before лето. U
  // still stands ahead of P, as in the source.
  const DataTable sorted = spread_levels(regimes(), {1, 2});
  EXPECT_EQ(sorted.key(0), (ColumnKey{"U", 2025, "зима"}));
  EXPECT_EQ(sorted.key(3), (ColumnKey{"U", 2030, "лето"}));

  // The order of the level numbers sets the nesting: the season now stands outside the year, so
  // the second column is still лето but already 2025.
  const DataTable years_outer = spread_levels(regimes(), {2, 1}, {.order = LevelOrder::Appearance});
  EXPECT_EQ(years_outer.key(1), (ColumnKey{"U", "лето", 2025}));
  EXPECT_EQ(years_outer.labels().level_count(), 1u);
}

TEST(Spread, StackRoundTripWithMultiLevelLabels) {
  // The round trip needs order of appearance: sorted headings would stack back with 2025 first,
  // and the rows would not line up with regimes().
  const DataTable wide = spread_levels(regimes(), {1, 2}, {.order = LevelOrder::Appearance});
  // Stacking the year takes it out of the headings, so the season moves from level 2 to level 1
  // and the second call uses the same number.
  const DataTable back = stack_level(stack_level(wide, 1), 1);
  EXPECT_EQ(back, regimes());

  // Stacking the outer heading level first gives the same rows with the levels swapped.
  const DataTable swapped = stack_level(stack_level(wide, 2), 1);
  EXPECT_EQ(swapped.labels().level_names(), (std::vector<std::string>{"Узел", "РБУ", "Год"}));
  EXPECT_EQ(swapped.labels().labels_of(1), (Row{"A", "лето", 2025}));
  EXPECT_EQ(swapped.at(1, "U"), Value(109.0));
}

TEST(Spread, MissingCellsAreNullOrFilledAndDuplicatesRefused) {
  const DataTable sparse = columns_to_labels(
      DataTable::from_rows({"Узел", "Год", "U"}, {{"A", 2025, 110.0}, {"B", 2030, 35.0}, {"A", 2030, 111.0}}),
      {"Узел", "Год"});
  const DataTable nulls = spread_levels(sparse, {1});
  EXPECT_EQ(nulls.column({"U", 2025}).values(), (std::vector<Value>{110.0, null}));
  EXPECT_EQ(nulls.column({"U", 2025}).type(), ColumnType::Float);
  const DataTable filled = spread_levels(sparse, {1}, {.fill = "-"});
  EXPECT_EQ(filled.column({"U", 2025}).values(), (std::vector<Value>{110.0, "-"}));

  // With both label levels moved nothing tells the rows apart, so a single row is left. Columns
  // arise for the three pairs that occur, not for the four possible ones.
  const DataTable one_row = spread_levels(sparse, {0, 1});
  EXPECT_EQ(one_row.row_count(), 1u);
  EXPECT_EQ(one_row.column_count(), 3u);

  // Both rows carry the label 1 and would claim the same cell under (v, 1), which has room for one
  // value.
  const DataTable twice = columns_to_labels(DataTable::from_rows({"k", "v"}, {{1, 2}, {1, 3}}), {"k"});
  EXPECT_THROW(spread_levels(twice, {0}), ValueError);
  EXPECT_THROW(spread_levels(sparse, {2}), IndexError);
}

TEST(Stack, CellsOfMissingColumnsAreNullAndCanBeDropped) {
  DataTable wide;
  wide.add_column({"U", 2025}, Column{1.0, null});
  wide.add_column({"P", 2030}, Column{2, null});
  // Two source rows times two years give four rows. The headings have no (U, 2030) and no (P,
  // 2025), so those cells turn null, yet P stays an integer column.
  const DataTable tall = stack_level(wide, 1);
  EXPECT_EQ(tall.labels().level(0).values(), (std::vector<Value>{0, 0, 1, 1}));
  EXPECT_EQ(tall.labels().level(1).values(), (std::vector<Value>{2025, 2030, 2025, 2030}));
  EXPECT_EQ(tall.column("U").values(), (std::vector<Value>{1.0, null, null, null}));
  EXPECT_EQ(tall.column("P").type(), ColumnType::Int);
  // A row is dropped when its cells are null throughout. Source row 0 has 1.0 for 2025 and 2 for
  // 2030, source row 1 has nothing, so two rows remain.
  EXPECT_EQ(stack_level(wide, 1, {.drop_null_rows = true}).row_count(), 2u);
  EXPECT_THROW(stack_level(DataTable::from_rows({"x"}, {{1}}), 0), ValueError);
}

TEST(ReorderHeadingLevels, PermutesPartsAndNames) {
  const DataTable wide = spread_levels(regimes(), {1}, {.order = LevelOrder::Appearance});
  const DataTable reordered = reorder_heading_levels(wide, {1, 0});
  EXPECT_EQ(reordered.key(0), (ColumnKey{2030, "U"}));
  EXPECT_EQ(reordered.heading_level_names(), (std::vector<std::string>{"Год", ""}));
  EXPECT_THROW(reorder_heading_levels(wide, {0, 0}), ValueError);
}

TEST(Labels, ColumnsToLabelsAndBack) {
  const DataTable flat = DataTable::from_rows({"rm_id", "name"}, {{3, "a"}, {4, "b"}});
  const DataTable labelled = columns_to_labels(flat, {"rm_id"});
  EXPECT_EQ(labelled.keys(), (std::vector<ColumnKey>{"name"}));
  EXPECT_EQ(labelled.labels().level_names(), (std::vector<std::string>{"rm_id"}));
  EXPECT_EQ(labels_to_columns(labelled), flat);
  EXPECT_EQ(labels_to_columns(labelled, true).keys(), (std::vector<ColumnKey>{"name"}));

  // Appending keeps rm_id as the outer label level, and keep_columns leaves name in the data as
  // well as in the labels.
  const DataTable both = columns_to_labels(labelled, {"name"}, {.append = true, .keep_columns = true});
  EXPECT_EQ(both.labels().level_names(), (std::vector<std::string>{"rm_id", "name"}));
  EXPECT_EQ(both.keys(), (std::vector<ColumnKey>{"name"}));

  EXPECT_EQ(labels_to_columns(flat).keys(), (std::vector<ColumnKey>{"index", "rm_id", "name"}));
  EXPECT_EQ(labels_to_columns(flat).column("index").values(), (std::vector<Value>{0, 1}));
  const DataTable wide = spread_levels(regimes(), {1});
  // The headings have two levels here, so the one-part name of the label column gets a second part
  // to match their depth.
  EXPECT_EQ(labels_to_columns(wide).key(0), (ColumnKey{"Узел", ""}));
}

}  // namespace
}  // namespace velto
