/*
 * Checks which rows stored_violation_rows returns from violation tables already saved in the work
 * database. The fixture points the database at a temporary directory and saves the combinations
 * first, because a row's scheme type is found through its rm_id and comb_id. Each test then saves
 * its own tables and reads them back. Loading tables, HIGH_I and HIGH_S, are cut down to real
 * overloads, while a voltage table comes back whole.
 */
#include "domain/with_disable/violations/stored_violation_rows.h"

#include <gtest/gtest.h>

#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/temp_dir.h"
#include "support/values.h"

namespace velto {
namespace {

using test::i;
using test::t;

// Situations of one model: 1 normal, 2 an outage, 3 a repair; comb 9 has no stored combination.
class StoredViolationRows : public ::testing::Test {
 protected:
  // The path source has to be set before the first TableDB is used, since the tables are saved to
  // the file it names.
  void SetUp() override {
    work_database::set_path_source([this] { return dir_ / "Данные.db"; });
    TableDB("Combinations")
        .save_df(DataTable::from_rows({"rm_id", "comb_id", "Тип СРС"},
                                      {{i(1), i(1), t("НР")}, {i(1), i(2), t("О")}, {i(1), i(3), t("Р")}}));
  }
  // The path source holds a pointer to this fixture, so it must be dropped before the fixture is
  // destroyed.
  void TearDown() override { work_database::set_path_source({}); }

  // The tests write a description of the case into s_key, so the returned keys tell which cases
  // were kept and in what order.
  static std::vector<std::string> keys(const DataTable& rows) {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < rows.row_count(); ++r) out.push_back(as_text(rows.at(r, ColumnKey("s_key"))));
    return out;
  }

  // Destroyed only after TearDown has dropped the path source that refers to it.
  test::TempDir dir_;
};

// Each row's loading against the level of its situation's type: ДДТН for НР and Р (and no type),
// АДТН after an outage; exactly 100 % is within the limit.
TEST_F(StoredViolationRows, CurrentsKeepOnlyLoadingsOverTheLimitOfTheirSchemeType) {
  // The stored percentages decide: i_zag for types НР, Р and none, i_zag_av for О. Thus Л-3 at 115
  // % of ДДТН but 99 % of АДТН is dropped, and Л-5 at 107 % of АДТН is dropped because a repair is
  // judged by its 98 %. Л-6 has 102 and 87, so it is kept only because a missing type falls back
  // to ДДТН. An empty loading is never an overload.
  TableDB("HIGH_I").save_df(DataTable::from_rows(
      {"Контролируемые элементы", "s_key", "i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av", "rm_id", "comb_id",
       "action_id"},
      {{t("Л-1"), t("normal at 100"), i(600), i(600), i(100), i(700), i(86), i(1), i(1), i(1)},
       {t("Л-2"), t("normal over"), i(606), i(600), 101.0, i(700), i(87), i(1), i(1), i(1)},
       {t("Л-3"), t("outage over ДДТН only"), i(690), i(600), i(115), i(700), i(99), i(1), i(2), i(1)},
       {t("Л-4"), t("outage over АДТН"), i(710), i(600), i(118), i(700), i(101), i(1), i(2), i(1)},
       {t("Л-5"), t("repair over АДТН only"), i(590), i(500), i(98), i(550), i(107), i(1), i(3), i(1)},
       {t("Л-6"), t("unknown situation over"), i(610), i(600), i(102), i(700), i(87), i(1), i(9), i(1)},
       {t("Л-7"), t("no loading"), i(610), i(600), Value(), i(700), Value(), i(1), i(1), i(1)}}));

  const DataTable rows = stored_violation_rows(KeysBreach::HIGH_I, "HIGH_I");

  EXPECT_EQ(keys(rows), (std::vector<std::string>{"normal over", "outage over АДТН", "unknown situation over"}));
  // The ten columns are those saved above: the scheme type used for judging does not appear in the
  // result.
  EXPECT_EQ(rows.column_count(), 10u);
}

TEST_F(StoredViolationRows, PowerLoadingsByTheSameRuleOtherKindsWhole) {
  // After an outage 50 MVA is 104.2 % of 48 MVA and is kept; 44 MVA is 110 % of Sддн but 91.7 % of
  // Sадн and is dropped.
  TableDB("HIGH_S").save_df(DataTable::from_rows(
      {"Контролируемые элементы", "s_key", "s_nom", "s_ddn", "s_adn", "s", "s_zag", "s_zag_av", "rm_id", "comb_id",
       "action_id"},
      {{t("Т-1"), t("normal under"), i(40), 40.0, 48.0, 30.0, 75.0, 62.5, i(1), i(1), i(1)},
       {t("Т-2"), t("outage over"), i(40), 40.0, 48.0, 50.0, 125.0, 104.2, i(1), i(2), i(1)},
       {t("Т-3"), t("outage over Sддн only"), i(40), 40.0, 48.0, 44.0, 110.0, 91.7, i(1), i(2), i(1)}}));
  // 95 kV is under the normal 98 kV but above the emergency 92 kV that would apply to an outage.
  // The row still comes back, which shows that voltages are not filtered by scheme type.
  TableDB("LOW_U").save_df(DataTable::from_rows(
      {"Контролируемые элементы", "s_key", "vras", "umin", "umin_av", "otv_min", "otv_min_av", "rm_id", "comb_id",
       "action_id"},
      {{t("ПС 1"), i(5), i(95), i(98), i(92), i(97), i(103), i(1), i(2), i(1)}}));

  EXPECT_EQ(keys(stored_violation_rows(KeysBreach::HIGH_S, "HIGH_S")), (std::vector<std::string>{"outage over"}));
  EXPECT_EQ(stored_violation_rows(KeysBreach::LOW_U, "LOW_U").row_count(), 1u);
  // HIGH_U was never saved here; a missing table gives no rows instead of an error.
  EXPECT_EQ(stored_violation_rows(KeysBreach::HIGH_U, "HIGH_U").row_count(), 0u);
}

}  // namespace
}  // namespace velto
