/*
 * Runs the whole outage calculation on the solved hand network and checks both of its outputs:
 * what the result options receive for each situation and the rows collected for the database. A
 * test fills a panel with switches, run() executes the registered calculation, and then
 * RecordingOptions holds the situations in the order in which they were calculated. The collected
 * tables stay in info_, so they can be read after the run. The path source and the changes
 * collector are process-wide and are reset around each test.
 */
#include "domain/with_disable/control_step.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "domain/with_disable/contingency_parts.h"
#include "domain/with_disable/hand_network.h"
#include "domain/with_disable/make_disable.h"
#include "domain/with_disable/violations/violation_kinds.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/srs_changes_collector.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto::contingency::test {
namespace {

// What the result options received per situation.
struct Seen {
  bool regime_ok = false;
  std::string name;
  std::string text;
  std::vector<std::string> kinds;
  std::optional<DataTable> high_i, high_s, section;
};

// Stands in the place of the real result options and keeps the data needed after the run. The
// tables are stored as values in Seen, because the breach is passed by reference and is not kept.
class RecordingOptions final : public IChildOptions {
 public:
  void all_for_control(bool regime_ok, const Breach& breach, const InfoRow& combination) override {
    Seen seen{regime_ok, {}, breach.in_str(), {}, {}, {}, {}};
    for (const auto& [column, value] : combination)
      if (column == "Полное название") seen.name = as_text(value);
    // A kind that did not occur leaves its optional empty, so tests assert the optional before
    // reading rows from it.
    for (const auto& [name, violation] : breach.violations()) {
      seen.kinds.push_back(name);
      if (name == "HIGH_I") seen.high_i = *violation->violation;
      if (name == "HIGH_S") seen.high_s = *violation->violation;
      if (name == "HIGH_SECTION") seen.section = *violation->violation;
    }
    situations.push_back(std::move(seen));
  }
  void for_action(const Breach&) override { ++actions; }

  std::vector<Seen> situations;
  int actions = 0;
};

class ControlStep : public HandNetwork {
 protected:
  void SetUp() override {
    HandNetwork::SetUp();
    // The lambda owns a copy of the path, so it does not depend on the fixture object. It is the
    // same file name that info_ gets.
    work_database::set_path_source([path = dir_ / "Данные.db"] { return path; });
    SRSChangesCollector::clear();
  }
  void TearDown() override {
    SRSChangesCollector::clear();
    work_database::set_path_source(nullptr);
    HandNetwork::TearDown();
  }
  // Finds the calculation by its registered name and executes it at once. The parts object is a
  // local that outlives the calculation, which is a temporary of the next statement, and the
  // results arrive in options_ and info_.
  void run(const yaml::Node& panel) {
    ContingencyParts parts(options_);
    disable_class().at("Отключаемые элементы: комбинации")(*model_, "calc", info_, nullptr, parts)->execute(panel);
  }
  // Throws when the name is absent, so a table that was not written fails the test with its name
  // instead of a misleading value.
  const CollectedTable& table(const std::string& name) const {
    for (const auto& [table_name, table] : info_.tables())
      if (table_name == name) return table;
    throw std::runtime_error("no table " + name);
  }

  RecordingOptions options_;
  SaveInfo info_{dir_ / "Данные.db"};
};

std::size_t column(const CollectedTable& table, const std::string& name) {
  for (std::size_t i = 0; i < table.columns.size(); ++i)
    if (table.columns[i] == name) return i;
  throw std::runtime_error("no column " + name);
}

TEST_F(ControlStep, NormalSchemeAndSingleOutagesEndToEnd) {
  yaml::Node panel = yaml::Node::mapping();
  panel.set("FIELD_DISABLE", true);
  panel.set("NORMAL_SCHEME", true);
  panel.set("DISABLE", true);
  run(panel);

  // The order is fixed: index 0 is the normal scheme, 1 and 2 are the parallel lines and 3 is the
  // line between nodes 2 and 3. The checks below rely on it.
  ASSERT_EQ(options_.situations.size(), 4u);  // НР and the three marked lines
  EXPECT_EQ(options_.actions, 4);
  const Seen& normal = options_.situations[0];
  EXPECT_TRUE(normal.regime_ok);
  ASSERT_TRUE(normal.section);
  // The loads add up to 50 + 20 + 5 = 75 MW, nearly all of it carried by the two parallel lines,
  // while the section limit is 50.
  EXPECT_GT(as_double(normal.section->at(0, "dP")), 0.0);
  EXPECT_NE(normal.text.find("Загрузка сечения Сечение Речная составляет "), std::string::npos) << normal.text;

  // One of the parallel lines out: the other runs above its АДТН.
  const Seen& parallel = options_.situations[1];
  ASSERT_TRUE(parallel.regime_ok);
  ASSERT_TRUE(parallel.high_i);
  bool above = false;
  for (const auto& row : *parallel.high_i)
    if (as_text(row["s_key"]) == "1,2,1" && as_double(row["i_zag_av"]) > 100.0) above = true;
  EXPECT_TRUE(above);
  EXPECT_NE(parallel.text.find("А) от АДТН = 220 А"), std::string::npos) << parallel.text;
  // The transformer without a base long-term current has no Sддн and no loading against it.
  ASSERT_TRUE(parallel.high_s);
  EXPECT_TRUE(is_empty(parallel.high_s->at(0, "s_ddn")));
  EXPECT_TRUE(is_empty(parallel.high_s->at(0, "s_zag")));
  EXPECT_FALSE(is_empty(parallel.high_s->at(0, "s_adn")));

  // Node 3 left on the weak tie alone does not converge.
  const Seen& lost = options_.situations[3];
  // Even without resistance and reactive load, a tie of 1500 ohm fed at 115 kV can deliver about
  // 115² / (2 × 1500) = 4.4 MW, far less than the 20 MW of node 3.
  EXPECT_FALSE(lost.regime_ok);
  EXPECT_EQ(lost.kinds, (std::vector<std::string>{"NOT_MODELED"}));
  EXPECT_EQ(lost.text, "Режим не существует (расчет не сходится).");

  // One row of Combinations and of Actions per situation, numbered in sequence.
  const auto& actions = table("Actions");
  ASSERT_EQ(actions.rows, 4u);
  EXPECT_EQ(actions.columns.front(), "action_id");
  const std::size_t code = column(actions, "Номер СРС");
  for (std::size_t i = 0; i < 4; ++i) {
    // The number joins the model code, the combination number and the action number. The
    // combination number starts from the user setting, so the test reads that setting instead of
    // assuming 1.
    EXPECT_EQ(as_text(actions.row(i)[code]), "2511." + std::to_string(USER.calc.number_combination_start + i) + ".1");
    EXPECT_EQ(actions.row(i)[column(actions, "action_id")], Value{std::int64_t{1}});
    EXPECT_EQ(actions.row(i)[column(actions, "last_action")], Value{false});
  }
  // The normal scheme runs no transfer of supply: its "АРВ" is empty.
  EXPECT_TRUE(is_empty(actions.row(0)[column(actions, "АРВ")]));
  EXPECT_EQ(table("Combinations").rows, 4u);
}

TEST_F(ControlStep, LowVoltageAfterARepairWithAnOutage) {
  // A strong tie instead of the weak one, and only the parallel lines as candidates.
  auto& tb = *rm_->tb;
  tb("vetv").set_array("ip,iq,np,r,x,disable", {{Value{I{1}}, Value{I{3}}, Value{I{0}}, Value{4.0}, Value{30.0}, Value{I{0}}},
                                                {Value{I{2}}, Value{I{3}}, Value{I{0}}, Value{4.0}, Value{40.0}, Value{I{0}}}});
  tb("node").set_array("ny,umin_av", {{Value{I{2}}, Value{105.0}}});
  // The network must be solved again after the edits and then stored again, because SetUp stored
  // the state with the weak tie and the old limit.
  ASSERT_TRUE(rm_->rgm("test"));
  rm_->dt.save_date_tables();
  rm_->dt_recovery.save_date_tables();
  yaml::Node panel = yaml::Node::mapping();
  panel.set("FIELD_DISABLE", true);
  panel.set("REPAIR_DISABLE_ABV", true);
  panel.set("REPAIR_DISABLE_GD", true);
  run(panel);

  // With both lines out, node 2 is fed through node 3 over 30 + 40 = 70 ohm instead of the 15 ohm
  // of the parallel pair. Its voltage then falls below the raised emergency limit of 105 kV, but
  // the regime still converges.
  ASSERT_EQ(options_.situations.size(), 1u);  // one assignment for the pair of parallel lines
  for (const Seen& seen : options_.situations) {
    ASSERT_TRUE(seen.regime_ok);
    EXPECT_NE(std::find(seen.kinds.begin(), seen.kinds.end(), "LOW_U"), seen.kinds.end());
    // An emergency type hides the long-term limit.
    EXPECT_NE(seen.text.find("Напряжение ПС Речная составляет "), std::string::npos) << seen.text;
    EXPECT_NE(seen.text.find(" кВ при АДН 105 кВ"), std::string::npos) << seen.text;
  }
}

}  // namespace
}  // namespace velto::contingency::test
