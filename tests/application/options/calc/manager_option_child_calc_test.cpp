/*
 * Drives the manager of child-process options by hand against a real model file and checks which
 * options it lists and what reaches the work database. A recording writer is installed over the
 * current one, so the tests read the collected tables from memory. Breaches go in through
 * all_for_control, are tagged with the ids CounterID holds at that moment, and come out as one
 * write in save_all_result_process. The ids and the writer are global state, so they have to be
 * set before a manager is used.
 */
#include "application/options/calc/manager_option_child_calc.h"

#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "application/options/calc/breach_storage_child.h"
#include "core/error/error.h"
#include "core/text/path_text.h"
#include "domain/with_disable/violations/breach.h"
#include "domain/with_disable/violations/loaded_branch_breach.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "support/panel_go_task.h"
#include "support/temp_dir.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto {
namespace {

using PanelTask = test::PanelGoTask;

// Keeps what the model process would append to the work database.
class RecordingWriter final : public IWorkDatabaseWriter {
 public:
  // The path is ignored. One call adds one entry, so the size of writes counts calls and not the
  // tables inside them.
  void append_tables(const std::filesystem::path&, CollectedTables tables) override {
    writes.push_back(std::move(tables));
  }
  std::vector<CollectedTables> writes;
};

class ChildOptionsCalc : public ::testing::Test {
 protected:
  void SetUp() override {
    // action_id is never set in this fixture; the expected row in the first test shows that init
    // leaves it at 1.
    CounterID::init({"rm_id", "comb_id", "action_id"});
    CounterID::set_id("rm_id", 3);
    previous_ = work_database_writer::installed();
    work_database_writer::install(writer_);
  }
  // Puts the former writer back, so that later tests do not write into this fixture's recorder.
  void TearDown() override { work_database_writer::install(previous_); }

  // Hands out raw pointers to the fixture's members, so a manager built from them must not outlive
  // the test.
  ChildProcessOptionKwargs kwargs() {
    ChildProcessOptionKwargs k;
    k.KEY_MANAGER = &tasks_;
    k.KEY_RM = &rm_;
    return k;
  }
  std::vector<std::string> classes(const ManagerOptionChildProcessCalc& manager) {
    std::vector<std::string> names;
    for (const auto& option : manager.set_options()) names.emplace_back(option->class_name());
    return names;
  }

  ManagerGoTask tasks_;
  rastr::RastrModelGostCalc rm_{test::source_root() / text::to_path("help/test_rm/Зимний максимум 2026 (минус 25°C).rg2")};
  std::shared_ptr<RecordingWriter> writer_ = std::make_shared<RecordingWriter>();
  std::shared_ptr<IWorkDatabaseWriter> previous_;
};

TEST_F(ChildOptionsCalc, ViolationStoreAlwaysPresentAndAlwaysRuns) {
  ManagerOptionChildProcessCalc plain(kwargs());
  EXPECT_EQ(classes(plain), std::vector<std::string>{"BreachStorageChildProcess"});
  EXPECT_EQ(plain.set_options()[0]->data_panel()->name(), "0 BreachStorage (auto)");
  EXPECT_FALSE(plain.set_options()[0]->data_panel()->disable());

  // Its own panel, switched off: still in the list and still called.
  tasks_.add(std::make_shared<PanelTask>("0 Сводные таблицы с нарушениями", true));
  // Built after the panel was added, so the store takes that panel's name and not the automatic
  // one.
  ManagerOptionChildProcessCalc own(kwargs());
  ASSERT_EQ(classes(own), std::vector<std::string>{"BreachStorageChildProcess"});
  EXPECT_EQ(own.set_options()[0]->data_panel()->name(), "0 Сводные таблицы с нарушениями");

  Breach failed;
  failed.add_not_modeled();
  ChildProcessControlContext ctx;
  ctx.KEY_BREACH = &failed;
  // The same breach is passed under comb_id 4 and then under 5, which gives two rows; the empty
  // breach after them adds none. The last row, row(1), therefore carries rm_id 3 and comb_id 5.
  CounterID::set_id("comb_id", 4);
  own.all_for_control(rm_, ctx);
  CounterID::set_id("comb_id", 5);
  own.all_for_control(rm_, ctx);
  Breach empty;
  ctx.KEY_BREACH = &empty;
  own.all_for_control(rm_, ctx);
  own.save_all_result_process(rm_);

  ASSERT_EQ(writer_->writes.size(), 1u);  // one write per model
  const auto& [name, table] = writer_->writes[0].at(0);
  EXPECT_EQ(name, "NOT_MODELED");
  EXPECT_EQ(table.columns, (std::vector<std::string>{"NOT_MODELED", "Контролируемые элементы", "rm_id", "comb_id",
                                                     "action_id"}));
  ASSERT_EQ(table.rows, 2u);
  EXPECT_EQ(table.row(1), (Row{Value{std::int64_t{1}}, Value{"-"}, Value{std::int64_t{3}}, Value{std::int64_t{5}},
                                Value{std::int64_t{1}}}));
}

TEST_F(ChildOptionsCalc, NothingFoundWritesNothing) {
  velto::test::LogCapture log;
  ManagerOptionChildProcessCalc manager(kwargs());
  manager.save_all_result_process(rm_);
  EXPECT_TRUE(writer_->writes.empty());
  EXPECT_TRUE(log.contains("Отклонения параметров режима от допустимых значений не выявлено.", "info"));
}

TEST_F(ChildOptionsCalc, LoadingsWithinTheirLimitsAreStoredAndAreNoViolation) {
  // A fresh manager per call keeps the breaches of one run out of the next, while writer_ is
  // shared, so the write count goes from 1 to 2. The result is true when the run logged that no
  // violation was found.
  const auto run_model = [&](const Breach& breach) {
    velto::test::LogCapture log;
    ManagerOptionChildProcessCalc manager(kwargs());
    ChildProcessControlContext ctx;
    ctx.KEY_BREACH = &breach;
    manager.all_for_control(rm_, ctx);
    manager.save_all_result_process(rm_);
    return log.contains("Отклонения параметров режима от допустимых значений не выявлено.", "info");
  };
  EXPECT_TRUE(run_model(test::loaded_branch_breach(721, 21)));
  ASSERT_EQ(writer_->writes.size(), 1u);  // the loading goes to the tables all the same
  EXPECT_EQ(writer_->writes[0].at(0).first, "HIGH_I");
  EXPECT_FALSE(run_model(test::loaded_branch_breach(3665, 105)));
  EXPECT_EQ(writer_->writes.size(), 2u);
}

TEST_F(ChildOptionsCalc, TheTablesOptionComesAfterTheViolationStore) {
  // Switched off, it is only listed.
  ManagerGoTask off;
  off.add(std::make_shared<PanelTask>("0 Сводные таблицы с нарушениями", false));
  off.add(std::make_shared<PanelTask>("1 Расчёты в табличном виде", true));
  ChildProcessOptionKwargs k = kwargs();
  // Redirects the kwargs to the local task list, which is declared before the manager and so
  // outlives it.
  k.KEY_MANAGER = &off;
  ManagerOptionChildProcessCalc manager(k);
  EXPECT_EQ(classes(manager),
            (std::vector<std::string>{"BreachStorageChildProcess", "ManagementFillTableChildProcess"}));
}

}  // namespace
}  // namespace velto
