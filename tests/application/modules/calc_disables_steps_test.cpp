#include "application/modules/calc_disables_steps.h"

#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "application/task/task_all.h"
#include "support/panel_go_task.h"

namespace velto {
namespace {

using PanelTask = test::PanelGoTask;

TEST(CalcSteps, EndOfRunAndBalanceRunWhatTheTaskAsksFor) {
  CalcDisablesSteps steps;
  rastr::RastrModelGOST* no_model = nullptr;
  ManagerGoTask plain;
  plain.add(std::make_shared<PanelTask>("0 Контролируемые элементы", yaml::Node::mapping()));
  EXPECT_NO_THROW(steps.end_main_process(plain));
  ManagerGoTask from_sipr;
  from_sipr.add(std::make_shared<PanelTask>("0 БМ", yaml::Node::mapping({{"FROM_RM", false}})));
  EXPECT_NO_THROW(steps.collect_balance_power(*no_model, from_sipr));

  // Without an area number the model contributes nothing (a warning), before the model is read.
  ManagerGoTask from_model;
  from_model.add(std::make_shared<PanelTask>("0 БМ", yaml::Node::mapping({{"FROM_RM", true}})));
  EXPECT_NO_THROW(steps.collect_balance_power(*no_model, from_model));
  // No workbook in the run folder: the end option registers nothing.
  EXPECT_NO_THROW(steps.end_main_process(from_model));
  ManagerGoTask switched_off;
  switched_off.add(std::make_shared<PanelTask>("0 Сводные таблицы с нарушениями",
                                               yaml::Node::mapping({{"DISABLE_PANEL", true}})));
  EXPECT_NO_THROW(steps.end_main_process(switched_off));
}

}  // namespace
}  // namespace velto
