/*
 * Checks grouping of rows by key columns and the aggregates taken over each group, from the
 * shortcut for maxima through single aggregations to counts of values. Groups come sorted by key
 * or in order of first appearance, and their keys end up as row labels or as plain columns. Nulls
 * matter throughout: a null key normally drops its row, and null cells are skipped by the
 * aggregates.
 */
#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/table/table_group.h"
#include "core/table/table_labels.h"
#include "support/values.h"

namespace velto {
namespace {

using test::null;

DataTable currents() {
  return DataTable::from_rows({"Год", "РБУ", "Элемент", "i_max", "i_zag"}, {
                                                                             {2030, "лето", "Л-2", 200.0, 95},
                                                                             {2025, "зима", "Л-1", 310.0, 101},
                                                                             {2030, "лето", "Л-2", 250.0, null},
                                                                             {2025, "зима", "Л-1", 305.0, 104},
                                                                             {2025, "лето", "Л-1", null, null},
                                                                             {null, "зима", "Л-3", 999.0, 1},
                                                                             {2025, "зима", "Л-3", 120.0, 40},
                                                                         });
}

TEST(GroupBy, MaxPerGroupOfSeveralKeysSortedOrInOrderOfAppearance) {
  const DataTable sorted = group_max(currents(), {"Год", "РБУ"}, {.keys_as_labels = false});
  // Each maximum is taken column by column, so a result row need not exist in the input. For 2025
  // "зима" the "Л-3" comes from the row with 120.0 and 40, while 310.0 and 104 come from two "Л-1"
  // rows. The row with a null year is dropped, so its 999.0 appears nowhere, and a group with only
  // nulls in a column gives null.
  EXPECT_EQ(sorted, DataTable::from_rows({"Год", "РБУ", "Элемент", "i_max", "i_zag"}, {
                                                                                       {2025, "зима", "Л-3", 310.0, 104},
                                                                                       {2025, "лето", "Л-1", null, null},
                                                                                       {2030, "лето", "Л-2", 250.0, 95},
                                                                                   }));
  // A null maximum in one group does not turn the integers of "i_zag" into reals.
  EXPECT_EQ(sorted.type(4), ColumnType::Int);

  const DataTable appearance = group_max(currents(), {"Год", "РБУ"}, {.sort = false, .keys_as_labels = false});
  // The groups first appear in rows 0, 1 and 4 of the input, which gives 2030, 2025, 2025.
  EXPECT_EQ(appearance.column("Год").values(), (std::vector<Value>{2030, 2025, 2025}));
  EXPECT_EQ(appearance.column("РБУ").values(), (std::vector<Value>{"лето", "зима", "лето"}));

  // With null keys kept, the row without a year forms its own group, placed by its first
  // appearance after 2030 and 2025.
  const DataTable with_null_keys =
      group_max(currents(), {"Год"}, {.sort = false, .drop_null_keys = false, .keys_as_labels = false});
  EXPECT_EQ(with_null_keys.column("Год").values(), (std::vector<Value>{2030, 2025, null}));
}

TEST(GroupBy, KeysBecomeNamedLabelLevels) {
  // Default options: sorted groups with the keys as labels. The order is (2025, "Л-1"), (2025,
  // "Л-3"), (2030, "Л-2"), so label 1 is "Л-3".
  const DataTable grouped = group_max(currents(), {"Год", "Элемент"});
  EXPECT_EQ(grouped.labels().level_count(), 2u);
  EXPECT_EQ(grouped.labels().level_names(), (std::vector<std::string>{"Год", "Элемент"}));
  EXPECT_EQ(grouped.keys(), (std::vector<ColumnKey>{"РБУ", "i_max", "i_zag"}));
  EXPECT_EQ(grouped.labels().labels_of(1), (Row{2025, "Л-3"}));
  // Turning the labels back puts the key columns in front of the others, in key order.
  EXPECT_EQ(labels_to_columns(grouped).keys(),
            (std::vector<ColumnKey>{"Год", "Элемент", "РБУ", "i_max", "i_zag"}));
}

TEST(GroupBy, Aggregations) {
  const DataTable table = DataTable::from_rows({"g", "x", "b", "t"}, {
                                                                          {"a", 1, true, "q"},
                                                                          {"a", 3, false, "z"},
                                                                          {"b", null, null, null},
                                                                          {"a", null, true, "m"},
                                                                      });
  const GroupBy groups(table, {"g"});
  EXPECT_EQ(groups.group_count(), 2u);
  // Group 0 is "a". Its rows are given as positions in the source table, in table order, and need
  // not be adjacent.
  EXPECT_EQ(groups.rows_of(0), (std::vector<std::size_t>{0, 1, 3}));
  // Each expected column holds the result for group "a", then for "b", whose cells are all null.
  // Over nothing but nulls, Sum and Count give 0, and the other aggregations give null. For "a"
  // the null in "x" is skipped: the mean is (1 + 3) / 2 = 2.0 and the count 2. Summing flags
  // counts the true ones as an Int, while their maximum stays Bool.
  const struct {
    Aggregation aggregation;
    ColumnKey column;
    Column expected;
  } cases[] = {
      {Aggregation::Max, "x", Column(ColumnType::Int, {3, null})},
      {Aggregation::Min, "x", Column(ColumnType::Int, {1, null})},
      {Aggregation::Sum, "x", Column(ColumnType::Int, {4, 0})},
      {Aggregation::Mean, "x", Column(ColumnType::Float, {2.0, null})},
      {Aggregation::Count, "x", Column(ColumnType::Int, {2, 0})},
      {Aggregation::First, "t", Column(ColumnType::Text, {"q", null})},
      {Aggregation::Max, "t", Column(ColumnType::Text, {"z", null})},
      {Aggregation::Sum, "b", Column(ColumnType::Int, {2, 0})},
      {Aggregation::Max, "b", Column(ColumnType::Bool, {true, null})},
  };
  for (const auto& c : cases) {
    // The third part of the request names the result column, so every case can be read back as
    // "r".
    const DataTable result = groups.aggregate({{c.column, c.aggregation, "r"}});
    EXPECT_EQ(result.column("r"), c.expected) << aggregation_name(c.aggregation) << " " << c.column.text();
  }
  // Texts have a maximum and a first value but no sum.
  EXPECT_THROW(groups.aggregate({{"t", Aggregation::Sum}}), TypeError);
  EXPECT_THROW(groups.aggregate({{"нет", Aggregation::Max}}), KeyError);
}

TEST(ValueCounts, MostFrequentFirstTiesInOrderOfAppearance) {
  const DataTable table = DataTable::from_rows({"Тип СРС"}, {{"О"}, {"НР"}, {"Р"}, {"НР"}, {null}, {"НР"}, {"РО"}, {"О"}});
  // "НР" occurs 3 times and "О" twice; "Р" and "РО" tie at 1 and keep the order in which they
  // appear. The null is not counted.
  const DataTable counts = value_counts(table, "Тип СРС");
  EXPECT_EQ(counts.labels().level(0).values(), (std::vector<Value>{"НР", "О", "Р", "РО"}));
  EXPECT_EQ(counts.labels().level_name(0), "Тип СРС");
  EXPECT_EQ(counts.column("count").values(), (std::vector<Value>{3, 2, 1, 1}));
  // Passing false turns off the ordering by count, so the values stay in order of first
  // appearance.
  EXPECT_EQ(value_counts(table, "Тип СРС", false).labels().level(0).values(),
            (std::vector<Value>{"О", "НР", "Р", "РО"}));
}

}  // namespace
}  // namespace velto
