/*
 * Checks the reading of calculation results back from the database, both as single values and as
 * one merged table. Each test writes small tables to a temporary file and then opens it with
 * LoadDataCalc. The merged table has one row per action, extended with the columns of its
 * combination and its model.
 */
#include "domain/with_disable/load_data_calc.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/sqlite/sql.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

using I = std::int64_t;

TEST(LoadDataCalc, ValuesAndOneRowPerActionWithItsCombinationAndModel) {
  test::TempDir dir;
  const auto db = dir / "Данные.db";
  sql::save_to_sqlite(db, "Models", DataTable::from_rows({"rm_id", "Код модели"}, {{Value{I{1}}, Value{"2511"}}}));
  sql::save_to_sqlite(db, "Combinations",
                      DataTable::from_rows({"rm_id", "comb_id", "Тип СРС"},
                                           {{Value{I{1}}, Value{I{1}}, Value{"НР"}}, {Value{I{1}}, Value{I{2}}, Value{"О"}}}));
  sql::save_to_sqlite(db, "Actions",
                      DataTable::from_rows({"action_id", "Номер СРС", "comb_id", "rm_id"},
                                           {{Value{I{1}}, Value{"2511.1.1"}, Value{I{1}}, Value{I{1}}},
                                            {Value{I{1}}, Value{"2511.2.1"}, Value{I{2}}, Value{I{1}}}}));
  LoadDataCalc data(db);
  // Three outcomes differ: a match gives the value, no matching row gives nullopt, and a table
  // absent from the database throws.
  EXPECT_EQ(data.get_value("Combinations", "comb_id", Value{I{2}}, "Тип СРС"), std::optional<Value>(Value{"О"}));
  EXPECT_EQ(data.get_value("Combinations", "comb_id", Value{I{9}}, "Тип СРС"), std::nullopt);
  EXPECT_THROW(data.get_value("HIGH_I", "comb_id", Value{I{1}}, "s_key"), ValueError);

  const DataTable& merged = data.get_merge_tables();
  ASSERT_EQ(merged.row_count(), 2u);
  // Both actions have action_id 1, so the match has to go through comb_id: the second action has 2
  // and therefore gets "О".
  EXPECT_EQ(merged.at(1, "Тип СРС"), Value{"О"});
  EXPECT_EQ(merged.at(1, "Номер СРС"), Value{"2511.2.1"});
  EXPECT_EQ(merged.at(0, "Код модели"), Value{"2511"});
  // The same address shows that the merge is done once and kept, so repeated calls return the
  // stored table.
  EXPECT_EQ(&data.get_merge_tables(), &merged);
}

TEST(LoadDataCalc, MissingTablesAndNoActions) {
  test::TempDir dir;
  const auto db = dir / "Данные.db";
  sql::save_to_sqlite(db, "Models", DataTable::from_rows({"rm_id"}, {{Value{I{1}}}}));
  LoadDataCalc data(db);
  EXPECT_EQ(data.tables().size(), 1u);
  // Without an Actions table the merge yields no rows instead of failing.
  EXPECT_EQ(data.get_merge_tables().row_count(), 0u);
}

}  // namespace
}  // namespace velto
