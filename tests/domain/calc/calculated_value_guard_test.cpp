// Values that no regime could show are refused where they are read from the model, with the situation
// named among the final messages: the equipment-selection collectors and the tables of controlled
// elements over the hand network, its transformer's current made no number.

#include "domain/calc/calculated_value_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "domain/calc/option_save_i_/node_save_i.h"
#include "domain/calc/option_save_i_/vetv_save_i.h"
#include "domain/calc/tables_cd/fill/fill_table_i.h"
#include "domain/with_disable/hand_network.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "vocabulary/counter_id/code_srs.h"

namespace velto {
namespace {

using I = std::int64_t;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class RefusedValues : public contingency::test::HandNetwork {
 protected:
  void SetUp() override {
    HandNetwork::SetUp();
    CalcMessagesCollector::clear();
    work_database::set_path_source([path = dir_ / "Данные.db"] { return path; });
  }
  void TearDown() override {
    CalcMessagesCollector::clear();
    work_database::set_path_source(nullptr);
    HandNetwork::TearDown();
  }

  // The situation whose values are read; the read caches are keyed by it, so each test takes its own.
  std::string enter_situation(I comb_id) {
    CounterID::set_id("comb_id", comb_id);
    CounterID::set_id("action_id", 1);
    return CodeSRS::get_code(rm_->nm().code_model, comb_id, 1, 1);
  }
  // The transformer Т-1 (2 → 4) left with a start current that is no number, as after a failed iteration.
  void spoil_the_transformer_current(double value = kNaN) {
    (*rm_->tb)("vetv").set_array("ip,iq,np,ib", {{Value{I{2}}, Value{I{4}}, Value{I{0}}, Value{value}}});
  }
  // The warnings the run would show at its end.
  std::vector<std::string> final_warnings() const {
    CalcMessagesCollector::flush();
    std::vector<std::string> out;
    const DataTable stored = CalcMessagesDB::get_df();
    for (std::size_t r = 0; r < stored.row_count(); ++r)
      if (as_text(stored.at(r, "Категория")) == CATEGORY_WARNING) out.push_back(as_text(stored.at(r, "Сообщение")));
    return out;
  }
  static SaveIArguments every_situation() {
    SaveIArguments arguments;
    arguments.combinations = std::map<std::string, Value>{{"Кол. откл. эл.", Value{I{1}}}};
    arguments.only_choice_equipment = false;
    return arguments;
  }
};

TEST(CalculatedValueGuard, OnlyFiniteNumbersWithinTheLimitPass) {
  for (const double fit : {0.0, -512.3, 4061.0, calc_values::kPlausibleLimit}) EXPECT_TRUE(calc_values::plausible(fit));
  for (const double unfit : {kNaN, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             9.7e55, -3.2e54, 2 * calc_values::kPlausibleLimit})
    EXPECT_FALSE(calc_values::plausible(unfit)) << unfit;
}

TEST_F(RefusedValues, ABranchCurrentThatIsNoNumberIsNotStoredAndItsSituationIsNamed) {
  VetvSaveI collector(*rm_);
  const std::string code = enter_situation(9101);
  spoil_the_transformer_current();
  collector.for_control(*rm_, every_situation());
  collector.save_result_process(*rm_);

  const DataTable stored = SaveIDB::get_df();
  EXPECT_EQ(stored.row_count(), 4u);  // the five controlled branches less the transformer
  for (std::size_t r = 0; r < stored.row_count(); ++r) {
    EXPECT_NE(as_text(stored.at(r, "s_key")), "2,4") << r;
    EXPECT_TRUE(std::isfinite(as_double(stored.at(r, "i_max")))) << r;
  }
  const auto warnings = final_warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("СРС " + code + ": Iрасч.,A «ПС Речная - ПС Речная 10» = nan"), std::string::npos) << warnings[0];
}

TEST_F(RefusedValues, AnAbsurdLoadingIsLeftEmptyAndTheCurrentKept) {
  VetvSaveI collector(*rm_);
  const std::string code = enter_situation(9102);
  // A permissible current of a millionth of an ampere makes the loading of ВЛ Лесная absurd.
  (*rm_->tb)("vetv").set_array("ip,iq,np,i_dop_r", {{Value{I{2}}, Value{I{3}}, Value{I{0}}, Value{1e-6}}});
  collector.for_control(*rm_, every_situation());
  collector.save_result_process(*rm_);

  const DataTable stored = SaveIDB::get_df();
  ASSERT_EQ(stored.row_count(), 5u);
  for (std::size_t r = 0; r < stored.row_count(); ++r) {
    if (as_text(stored.at(r, "s_key")) != "2,3") continue;
    EXPECT_TRUE(is_empty(stored.at(r, "i_zag")));
    EXPECT_GT(as_double(stored.at(r, "i_max")), 0.0);
    EXPECT_TRUE(is_number(stored.at(r, "i_zag_av")));
  }
  const auto warnings = final_warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("СРС " + code + ": Iзагр. ддтн,% «ПС Речная - ПС Лесная»"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("вне возможных значений"), std::string::npos) << warnings[0];
}

TEST_F(RefusedValues, ANodeSumOverACurrentThatIsNoNumberGivesNoRow) {
  NodeSaveI collector(*rm_);
  const std::string code = enter_situation(9103);
  spoil_the_transformer_current(std::numeric_limits<double>::infinity());
  collector.for_control(*rm_, every_situation());
  collector.save_result_process(*rm_);

  EXPECT_FALSE(SaveNodeIDB::availability());
  const auto warnings = final_warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("СРС " + code + ": ib «2,4,0» = inf"), std::string::npos) << warnings[0];
}

TEST_F(RefusedValues, TheTableOfCurrentsLeavesTheCellEmpty) {
  FillTableI table(*rm_, std::nullopt);
  const std::string code = enter_situation(9104);
  spoil_the_transformer_current();
  table.add_data(*rm_, code, "АО ВЛ Речная 1.", "НР");

  const DataTable& data = *table.data();
  const ColumnKey transformer(std::vector<Value>{Value{std::string("2,4")}});
  const ColumnKey line(std::vector<Value>{Value{std::string("2,3")}});
  // The transformer's current and its emergency loading are no numbers; without a long-term limit its
  // other loading reads 0.
  std::map<std::string, bool> empty_for_the_transformer;
  for (std::size_t r = 0; r < data.row_count(); ++r) {
    if (as_text(data.labels().label(r, 2)) != code) continue;
    empty_for_the_transformer[as_text(data.labels().label(r, 3))] = is_empty(data.at(r, transformer));
    EXPECT_TRUE(is_number(data.at(r, line))) << as_text(data.labels().label(r, 3));
  }
  EXPECT_EQ(empty_for_the_transformer,
            (std::map<std::string, bool>{{"Iрасч.,A", true}, {"Iзагр. ддтн,%", false}, {"Iзагр. адтн,%", true}}));
  const auto warnings = final_warnings();
  ASSERT_EQ(warnings.size(), 2u);
  for (const std::string& warning : warnings)
    EXPECT_EQ(warning.rfind("СРС " + code + ": ", 0), 0u) << warning;
  EXPECT_NE(warnings[0].find("Iрасч.,A «ПС Речная - ПС Речная 10» = nan — не число"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace velto
