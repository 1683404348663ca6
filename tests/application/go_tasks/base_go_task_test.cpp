/*
 * Exercises the go-task base through its public calls, with the steps supplied by each test.
 * ScriptedTask forwards the model step to one function and both end steps to another, so a test
 * can answer, throw or ask for a stop at a chosen moment. The checks then look at what run answers
 * and at the text wrapped around a step's error. The remaining tests cover the parsing of text
 * parameters and a manager that finds tasks by panel name and runs their end steps in the order
 * they were added.
 */
#include "application/go_tasks/base_go_task.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "core/error/error.h"
#include "core/error/velto_error.h"
#include "infrastructure/concurrency/exchange.h"
#include "infrastructure/rastr/rastr_model.h"
#include "support/log_capture.h"

namespace velto {
namespace {

// A model task whose steps do what the test asks and record that they ran.
class ScriptedTask final : public CommonGoTask {
 public:
  // The base is initialised first, so data_panel() can already be read for name_. The key carries
  // its leading number, as in "0 Изменение РМ".
  ScriptedTask(std::string key, std::function<bool(IExchange&)> work, std::vector<std::string>* journal = nullptr)
      : CommonGoTask(BasePanelKwargs(DataPanel(std::move(key), yaml::Node::mapping()), std::make_shared<const TaskAll>())),
        name_(data_panel().get_type_panel()),
        work_(std::move(work)),
        journal_(journal) {}

  std::string_view name() const override { return name_; }
  std::string_view class_name() const override { return "ScriptedTask"; }

  // Public and replaceable after construction, so one task can first fail in its work and then in
  // its end steps.
  std::function<void()> end_work = [] {};

 protected:
  bool _loc_run(rastr::RastrModel& /*rm*/, IExchange& exchange) override { return work_(exchange); }
  // The journal entry comes before end_work, so a panel is recorded even when its end step throws.
  // It holds the full key with its number, which tells panels of one name apart.
  void _loc_end_process() override {
    if (journal_) journal_->push_back(data_panel().name());
    end_work();
  }
  void _loc_end_all_process(const DataPanel& /*data_panel*/) override { end_work(); }

 private:
  // name() returns a view, so the text has to live as long as the task.
  std::string name_;  // the display name of the key
  std::function<bool(IExchange&)> work_;
  // Not owned and may be null, in which case nothing is recorded; otherwise it must outlive the
  // task.
  std::vector<std::string>* journal_;
};

class GoTaskProtocol : public ::testing::Test {
 protected:
  rastr::RastrModel rm{"Зимний максимум 2026.rg2", true};
  LocalExchange exchange;
};

TEST_F(GoTaskProtocol, RunAnswersTheWorkAndStopsBeforeAndAfterIt) {
  int calls = 0;
  ScriptedTask go("0 Изменение РМ", [&](IExchange&) { return ++calls > 0; });
  EXPECT_TRUE(go.run(rm, exchange));
  ScriptedTask refuses("1 Изменение РМ", [&](IExchange&) { return false; });
  EXPECT_FALSE(refuses.run(rm, exchange));

  // The work itself answers true, so the false from run can come only from the stop check made
  // after the work.
  ScriptedTask stops("2 Изменение РМ", [&](IExchange& ex) {
    ex.set_exit();  // a stop asked while the panel works
    return true;
  });
  EXPECT_FALSE(stops.run(rm, exchange));
  // The exchange is shared by the whole test and still holds the stop, so calls stays at 1 from
  // the first run.
  EXPECT_FALSE(go.run(rm, exchange));  // stopped: no work at all
  EXPECT_EQ(calls, 1);
}

TEST_F(GoTaskProtocol, StepErrorsAreWrappedWithThePanelName) {
  // The explicit bool is needed: a lambda that only throws deduces void and would not convert to
  // the function type.
  ScriptedTask task("3 Изменение РМ", [](IExchange&) -> bool { throw ValueError("нет таблицы node"); });
  try {
    task.run(rm, exchange);
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()), "Панель [Изменение РМ]. [нет таблицы node]");
    // Rethrowing a null exception pointer is undefined, so the cause is asserted first.
    ASSERT_TRUE(e.cause());
    EXPECT_THROW(std::rethrow_exception(e.cause()), ValueError);
  }
  task.end_work = [] { throw KeyError("ключ"); };
  try {
    task.end_process();
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()), "Панель [Изменение РМ] при завершении процесса. [ключ]");
  }
  try {
    task.end_all_process(task.data_panel());
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(std::string(e.what()), "Ошибка панели [Изменение РМ] при завершении главного процесса. [ключ]");
  }
}

TEST(GoTaskKwargs, TaskIsRequiredAndTextFormNamesThePanel) {
  EXPECT_THROW(BasePanelKwargs(DataPanel("0 БМ", yaml::Node::mapping()), nullptr), ValidationError);
  // Overrides no name, so its text form shows the fallback.
  class Root final : public CommonGoTask {
   public:
    using CommonGoTask::CommonGoTask;
  };
  const Root root(BasePanelKwargs(DataPanel("0 БМ", yaml::Node::mapping()), std::make_shared<const TaskAll>()));
  EXPECT_EQ(root.to_string(), "GoTask: Имя панели не определено");
}

TEST(GoTaskParameters, TextIsReadLineByLine) {
  // Text after # is dropped, blank and comment-only lines add nothing, and a repeated key takes
  // its last value: scale goes from 1000 to 2000.
  EXPECT_EQ(BaseGoTask::get_dict_from_txt("scale=1000 # масштаб\n\n  # только комментарий\nborder=5;scale=2000\n"),
            (ParameterMap{{"border", "5"}, {"scale", "2000"}}));
  // The split is at the first equals sign, so "k=a=b" gives k the value "a=b"; "empty" has no sign
  // and is dropped.
  EXPECT_EQ(BaseGoTask::get_dict_parameters("setsel=sel; na = 2;;empty; k=a=b"),
            (ParameterMap{{"k", "a=b"}, {"na", "2"}, {"setsel", "sel"}}));
  EXPECT_TRUE(BaseGoTask::get_dict_from_txt("").empty());
}

TEST_F(GoTaskProtocol, ManagerFindsTasksByPanelName) {
  std::vector<std::string> journal;
  const auto make = [&](std::string key) {
    return std::make_shared<ScriptedTask>(std::move(key), [](IExchange&) { return true; }, &journal);
  };
  ManagerGoTask manager;
  const auto xl_first = make("0 Отключаемые элементы: excel");
  const auto edit = make("1 Изменение РМ");
  const auto comb = make("2 Отключаемые элементы: комбинации");
  const auto xl_second = make("3 Отключаемые элементы: excel");
  // Must exist before the tasks are added, since the warning is logged by add.
  test::LogCapture log;
  for (const auto& task : {xl_first, edit, comb, xl_second}) manager.add(task);
  EXPECT_TRUE(log.contains("Обновление объекта задачи для панели [Отключаемые элементы: excel]", "warning"));
  EXPECT_EQ(log.text().find("Обновление объекта задачи для панели [Изменение РМ]"), std::string::npos);

  EXPECT_EQ(manager.get_go_obj("Отключаемые элементы: excel"), xl_second.get());
  EXPECT_EQ(manager.get_go_obj("Сохранить как"), nullptr);
  EXPECT_EQ(manager.get_all_go_obj_by_name("Отключаемые элементы: excel"),
            (std::vector<BaseGoTask*>{xl_first.get(), xl_second.get()}));
  // A name without a task is left out of the list, not returned as null.
  EXPECT_EQ(manager.get_list_obj({"Изменение РМ", "Сохранить как", "Отключаемые элементы: комбинации"}),
            (std::vector<BaseGoTask*>{edit.get(), comb.get()}));

  const auto disable = manager.get_dict_disable();
  ASSERT_EQ(disable.size(), 2u);
  EXPECT_EQ(disable[0].first, "Отключаемые элементы: excel");
  EXPECT_EQ(disable[0].second.name(), "3 Отключаемые элементы: excel");  // the latest panel, first place
  EXPECT_EQ(disable[1].first, "Отключаемые элементы: комбинации");

  manager.run_end_process();
  // Both excel panels are here: replacing a task under its name does not remove it from the end
  // steps.
  EXPECT_EQ(journal, (std::vector<std::string>{"0 Отключаемые элементы: excel", "1 Изменение РМ",
                                               "2 Отключаемые элементы: комбинации", "3 Отключаемые элементы: excel"}));
  EXPECT_EQ(manager.to_string(), "GoTask: [ScriptedTask, ScriptedTask, ScriptedTask, ScriptedTask]");
  EXPECT_EQ(ManagerGoTask().to_string(), "GoTask: []");
}

}  // namespace
}  // namespace velto
