// A regime that did not converge gives nothing to the result tables: the outages of the hand network
// run through the model's result options as a model process runs them, the outage of ВЛ Лесная
// leaving ПС Лесная on its weak tie, where the regime does not converge.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "application/go_tasks/manager_go_task.h"
#include "application/modules/calc_disables_steps.h"
#include "application/task/task_all.h"
#include "core/sqlite/sql.h"
#include "domain/with_disable/hand_network.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/srs_changes_collector.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/panel_go_task.h"
#include "vocabulary/counter_id/code_srs.h"
#include "vocabulary/counter_id/save_info.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

class DivergedRegime : public contingency::test::HandNetwork {
 protected:
  void SetUp() override {
    HandNetwork::SetUp();
    work_database::set_path_source([db = db_] { return db; });
    saved_db_ = PATHS_WORK.path_db;
    PATHS_WORK.path_db = db_;
    SRSChangesCollector::clear();
    CalcMessagesCollector::clear();
  }
  void TearDown() override {
    CalcMessagesCollector::clear();
    SRSChangesCollector::clear();
    PATHS_WORK.path_db = saved_db_;
    work_database::set_path_source(nullptr);
    HandNetwork::TearDown();
  }

  static std::shared_ptr<test::PanelGoTask> panel(const std::string& key,
                                                  std::initializer_list<std::pair<const char*, bool>> values) {
    yaml::Node node = yaml::Node::mapping({{"DISABLE_PANEL", false}});
    for (const auto& [name, value] : values) node.set(name, value);
    return std::make_shared<test::PanelGoTask>(key, node);
  }
  // The normal scheme and the three candidate lines, with the currents and the tables of currents
  // and voltages asked for in every situation.
  void run_outages() {
    ManagerGoTask manager;
    manager.add(panel("1 Отключаемые элементы: комбинации", {{"FIELD_DISABLE", true}, {"NORMAL_SCHEME", true}, {"DISABLE", true}}));
    manager.add(panel("2 Выбор оборудования", {{"CREATE_TABLE_NODE_MAX_I", true}, {"ONLY_CHOICE_EQUIPMENT", false}}));
    manager.add(panel("3 Расчёты в табличном виде", {{"I", true}, {"U", true}}));
    TaskAll task;
    task.name_module = "calc";
    SaveInfo info(db_);
    CalcDisablesSteps().run_outages(*rm_, manager, task, info);
  }
  std::set<std::int64_t> comb_ids(const std::string& table) const {
    std::set<std::int64_t> ids;
    for (const auto& row : sql::get_df_from_sql_query("SELECT DISTINCT comb_id FROM " + table, db_))
      ids.insert(as_int(row[0]));
    return ids;
  }
  std::set<std::string> codes(const std::string& table) const {
    std::set<std::string> found;
    for (const auto& row : sql::get_df_from_sql_query("SELECT DISTINCT \"Номер СРС\" FROM " + table, db_))
      if (const std::string code = as_text(row[0]); code != "-") found.insert(code);
    return found;
  }

  std::filesystem::path db_ = dir_ / text::to_path("Данные.db");
  std::filesystem::path saved_db_;
};

TEST_F(DivergedRegime, ContributesNoCurrentAndNoTableRow) {
  run_outages();
  const std::set<std::int64_t> diverged = comb_ids("NOT_MODELED");
  ASSERT_EQ(diverged.size(), 1u);
  const std::int64_t lost = *diverged.begin();
  const std::string lost_code = CodeSRS::get_code(rm_->nm().code_model, lost, 1, 1);

  // Every converged situation gives the currents of its branches, the diverged one none.
  const std::set<std::int64_t> with_currents = comb_ids("Save_i");
  EXPECT_EQ(with_currents.size(), 3u);
  EXPECT_FALSE(with_currents.contains(lost));
  EXPECT_FALSE(comb_ids("Save_node_i").contains(lost));
  for (const auto& row : sql::get_df_from_sql_query("SELECT i_max FROM Save_i UNION ALL "
                                                    "SELECT \"I_макс_узла,А\" FROM Save_node_i",
                                                    db_)) {
    ASSERT_TRUE(is_number(row[0]));
    EXPECT_TRUE(std::isfinite(as_double(row[0])) && as_double(row[0]) < 2000.0) << as_double(row[0]);
  }

  // The tables of controlled elements hold the three converged situations only.
  for (const char* table : {"CD_I_1", "CD_U_1"}) {
    const std::set<std::string> situations = codes(table);
    EXPECT_EQ(situations.size(), 3u) << table;
    EXPECT_FALSE(situations.contains(lost_code)) << table;
  }
}

}  // namespace
}  // namespace velto
