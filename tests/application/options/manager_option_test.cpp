/*
 * Checks the general option managers with small recording options instead of real ones. A manager
 * receives a task list and a list of option classes, makes an option for a class whose NAME
 * matches a panel in the tasks, and passes calls on to the options that are switched on. The
 * options write their calls into one shared journal, which is emptied before a test and then
 * compared as a whole, so an unwanted call fails a test just as an absent one does.
 */
#include "application/options/manager_option.h"

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "core/error/velto_error.h"
#include "core/text/path_text.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "support/log_capture.h"
#include "support/panel_go_task.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

// Shared by all recording options in this file, because the manager constructs them itself and a
// test has no other way to hand them a place to record.
std::vector<std::string> journal;

// Options that record each call as "{class}.{operation}".
template <class Derived, class Base>
class RecordingOption : public NamedOption<Derived, Base> {
 public:
  using NamedOption<Derived, Base>::NamedOption;
  // Derived::CLASS_NAME is read inside the body, which is instantiated once Derived is complete;
  // it could not be used that way in the base class declaration itself.
  void record(const char* operation) { journal.push_back(fmt::format("{}.{}", Derived::CLASS_NAME, operation)); }
};

class ChildA final : public RecordingOption<ChildA, OptionCommonChildProcess> {
 public:
  // Must equal the panel key without its leading number: "1 Сводные таблицы с нарушениями" selects
  // this class.
  static constexpr std::string_view NAME = "Сводные таблицы с нарушениями";
  static constexpr std::string_view CLASS_NAME = "ChildA";
  using RecordingOption::RecordingOption;
  void for_control(rastr::RastrModelGOST&, const ChildProcessControlContext&) override { record("for_control"); }
  void for_action(const ChildProcessActionContext&) override { record("for_action"); }
  void save_result_process(rastr::RastrModelGOST&) override { record("save_result_process"); }
};

// Overrides saving alone, so the other two operations fall to the base class and leave nothing in
// the journal.
class ChildB final : public RecordingOption<ChildB, OptionCommonChildProcess> {
 public:
  static constexpr std::string_view NAME = "Расчёты в табличном виде";
  static constexpr std::string_view CLASS_NAME = "ChildB";
  using RecordingOption::RecordingOption;
  void save_result_process(rastr::RastrModelGOST&) override { record("save_result_process"); }
};

class EndA final : public RecordingOption<EndA, OptionCommonEndMainProcess> {
 public:
  static constexpr std::string_view NAME = "Сводные таблицы с нарушениями";
  static constexpr std::string_view CLASS_NAME = "EndA";
  using RecordingOption::RecordingOption;
  void save_result_processes(EndMainProcessContext&) override { record("save_result_processes"); }
};

using PanelTask = test::PanelGoTask;

class ManagerOptionTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }

  void add_panel(std::string key, bool disabled = false) {
    tasks.add(std::make_shared<PanelTask>(std::move(key), disabled));
  }
  // The kwargs point at the fixture's own tasks and rm, so panels added later are seen by the next
  // manager built from them.
  ChildProcessOptionKwargs child_kwargs() {
    ChildProcessOptionKwargs kwargs;
    kwargs.KEY_MANAGER = &tasks;
    kwargs.KEY_RM = &rm;
    return kwargs;
  }

  ManagerGoTask tasks;
  rastr::RastrModelGOST rm{test::source_root() / text::to_path("help/test_rm/Зимний максимум 2026 (минус 25°C).rg2")};
};

// The first manager has a panel for ChildB alone, so ChildA is not made. For the second the ChildA
// panels come later in the tasks, yet ChildA is listed first, because the order is that of the
// class list.
TEST_F(ManagerOptionTest, OnlyOptionsOfPanelsThatRanAreMadeInClassOrder) {
  add_panel("0 Расчёты в табличном виде");
  test::LogCapture log;
  ManagerOptionChildProcess manager(child_kwargs(), {option_class<ChildA>(), option_class<ChildB>()});
  ASSERT_EQ(manager.set_options().size(), 1u);
  EXPECT_EQ(manager.set_options()[0]->class_name(), "ChildB");
  EXPECT_EQ(manager.set_options()[0]->data_panel()->name(), "0 Расчёты в табличном виде");
  EXPECT_EQ(manager.to_string(), "Опции: [ChildB]");
  EXPECT_TRUE(log.contains("Опции: [ChildB].", "info"));

  add_panel("1 Сводные таблицы с нарушениями");
  add_panel("2 Сводные таблицы с нарушениями");  // present twice: made once, for the later panel
  ManagerOptionChildProcess both(child_kwargs(), {option_class<ChildA>(), option_class<ChildB>()});
  EXPECT_EQ(both.to_string(), "Опции: [ChildA,ChildB]");
  EXPECT_EQ(both.set_options()[0]->data_panel()->name(), "2 Сводные таблицы с нарушениями");
  EXPECT_EQ(both.set_options()[0]->to_string(), "Сводные таблицы с нарушениями: 2 Сводные таблицы с нарушениями");
}

// ChildA overrides all three operations and would leave three entries if it were called. The
// single entry from ChildB shows that the switched-off panel was skipped in each of them.
TEST_F(ManagerOptionTest, SwitchedOffPanelsAreNotCalled) {
  add_panel("0 Сводные таблицы с нарушениями", true);
  add_panel("1 Расчёты в табличном виде");
  ManagerOptionChildProcess manager(child_kwargs(), {option_class<ChildA>(), option_class<ChildB>()});
  // Both contexts stay empty: ChildA, which could receive them, is off, and ChildB has no override
  // that takes one.
  ChildProcessControlContext control;
  ChildProcessActionContext action;
  manager.all_for_control(rm, control);
  manager.for_action(action);
  manager.save_all_result_process(rm);
  EXPECT_EQ(journal, std::vector<std::string>{"ChildB.save_result_process"});
}

TEST_F(ManagerOptionTest, EndManagerOverEmptyTasksDoesNothing) {
  EndMainProcessOptionKwargs kwargs;
  kwargs.KEY_MANAGER = &tasks;
  ManagerOptionEndMainProcess empty(kwargs, {option_class<EndA>()});
  EndMainProcessContext ctx;
  empty.all_save_result_processes(ctx);
  EXPECT_TRUE(empty.set_options().empty());
  EXPECT_EQ(empty.to_string(), "Опции: []");

  add_panel("0 Сводные таблицы с нарушениями");
  ManagerOptionEndMainProcess one(kwargs, {option_class<EndA>()});
  one.all_save_result_processes(ctx);
  // The journal is not cleared between the two managers, so exactly one entry also proves that the
  // empty one called nothing.
  EXPECT_EQ(journal, std::vector<std::string>{"EndA.save_result_processes"});
}

TEST_F(ManagerOptionTest, RecordsRequireTheirObjects) {
  // The class list is empty, so no option is constructed; the exception comes from the manager
  // checking its own kwargs.
  EXPECT_THROW(ManagerOptionChildProcess(ChildProcessOptionKwargs{}, {}), ValidationError);
  ChildProcessOptionKwargs no_model;
  no_model.KEY_MANAGER = &tasks;
  // Having the task list is not enough, since validation also demands the model.
  EXPECT_THROW(no_model.validate(), ValidationError);
  EXPECT_THROW(ChildProcessControlContext{}.validate(), ValidationError);
  EXPECT_EQ(std::string(MainProcessStopRequestedError().what()), "Выполнение прервано пользователем.");
}

}  // namespace
}  // namespace velto
