// Runs of model modules end to end: the calculation service, the runner, the process pool and its
// child processes, on the embedded engine, over copies of the sample models.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "application/modules/calc_disables_steps.h"
#include "application/modules/end_text.h"
#include "application/model_module_run.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "application/task/task_all.h"
#include "core/sqlite/sql.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/run_completed_mark.h"
#include "support/test_go_tasks.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;
using test::kSamples;
using test::ModelModuleRun;

// Runs the edit module once over the four samples and follows its results outward: the end text,
// the database, the child messages, the task copy and the logs. ASSERT is used where a later line
// indexes or dereferences what was just checked, EXPECT elsewhere.
TEST_F(ModelModuleRun, EditTaskOverFourModelsInTwoProcessesAtOnce) {
  copy_samples();
  const TaskAll edit = task("edit", yaml::Node::mapping({{"LOAD", true}, {"MESSAGE", "обработан"}}));
  const CalculationResult result = CalculationService::execute("edit", edit);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;

  // The elapsed time differs from run to run, so only the fixed parts around it are compared;
  // rfind with position 0 is a "starts with" test.
  EXPECT_EQ(result.message.rfind("Затрачено ", 0), 0u) << result.message;
  EXPECT_NE(result.message.find(" сек. (расчетных файлов: 4)."), std::string::npos) << result.message;
  EXPECT_EQ(result.message.find("Не удалось зафиксировать"), std::string::npos);

  ASSERT_TRUE(result.results_dir);
  const stdfs::path run = *result.results_dir;
  EXPECT_EQ(run.parent_path(), models_dir() / "edit");
  const stdfs::path data = run / text::to_path("Данные");
  const stdfs::path db = data / text::to_path("Данные.db");

  // One Models row per file, numbered in name order, with the model code ending in the number.
  const DataTable models =
      rows(db, "SELECT rm_id, \"Имя файла c расширением\", \"Код модели\" FROM Models ORDER BY rm_id");
  ASSERT_EQ(models.row_count(), 4u);
  // Row i is compared with kSamples[i], so kSamples has to be listed in name order. For i = 2 the
  // row must hold rm_id 3, the third sample's name and a code that ends in '3'.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(as_int(models.at(i, 0)), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(as_text(models.at(i, 1)), kSamples[i]);
    const std::string code = as_text(models.at(i, 2));
    EXPECT_EQ(code.substr(0, 2), "26") << code;
    EXPECT_EQ(code.back(), static_cast<char>('1' + i)) << code;
  }

  // The final messages of every child reached the table and the result record.
  ASSERT_TRUE(result.calc_messages_by_category);
  ASSERT_EQ(result.calc_messages_by_category->size(), 1u);
  const auto& [category, records] = result.calc_messages_by_category->front();
  EXPECT_EQ(category, "Информация");
  ASSERT_EQ(records.size(), 4u);
  std::vector<std::string> texts;
  for (const auto& record : records) {
    EXPECT_EQ(record.source, "Тестовая панель");
    texts.push_back(record.message);
  }
  // Sorting makes the check independent of the order in which the children's messages arrived. The
  // prefix is the same in every text, so the sorted order is that of the sample names.
  std::sort(texts.begin(), texts.end());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(texts[i], std::string("обработан ") + kSamples[i]);
  EXPECT_EQ(rows(db, "SELECT * FROM Calc_Messages").row_count(), 4u);

  // The task copy, and the logs of the run with one log per child.
  const TaskAll copy = TaskAll::load(data / text::to_path("Задание.edit"));
  // Compared as dictionaries, so the saved file must read back to the same content as the task
  // that was passed in.
  EXPECT_EQ(copy.to_dict(), edit.to_dict());
  EXPECT_TRUE(stdfs::exists(base_ / "logs" / text::to_path("Задание.edit")));
  int child_logs = 0;
  for (const auto& entry : stdfs::directory_iterator(data / "logs"))
    if (entry.path().filename().string().rfind("process_", 0) == 0) ++child_logs;
  // A lower bound: one "process_" log per model is required, and further logs with that prefix do
  // not fail the test.
  EXPECT_GE(child_logs, 4);
}

// Runs the service on a worker thread, stops it while a model is being processed, and expects a
// quick end that counts as a success but leaves an incomplete run folder.
TEST_F(ModelModuleRun, StopMidRunIsASuccessWithTheStopText) {
  copy_samples();
  // The 30 here is well above the 10 s limit on the stop below, so a stop that waited that long
  // would fail the test.
  const TaskAll edit = task("edit", yaml::Node::mapping({{"SECONDS", 30}}));
  // The worker writes this object through a captured reference, so it is declared before the
  // thread starts and read only once wait_for_completion has returned true.
  CalculationResult result;
  const auto worker = run_threading([&] { result = CalculationService::execute("edit", edit); },
                                    {.name = "MainWorkerThread", .daemon = false});
  // Children of the first chunk are at work when the stop comes.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // The log of the first model shows that its child process has begun. If it never appears, the
  // loop gives up after 20 s and the stop is sent anyway.
  while (std::chrono::steady_clock::now() < deadline &&
         !stdfs::exists(base_ / "logs" / text::to_path("process_1_Зимний максимум 2026 (минус 25°C).rg2.log")))
    std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(300ms);
  const auto stopped_at = std::chrono::steady_clock::now();
  worker->stop();
  // The wait is longer than the limit checked next, so a slow stop can be told from a hang: one of
  // 12 s passes here and fails the 10 s check, one of 16 s fails here.
  ASSERT_TRUE(worker->wait_for_completion(15.0));
  EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, 10s);

  EXPECT_TRUE(result.success) << result.message << result.traceback_text;
  EXPECT_EQ(result.message, MSG_EXIT);
  EXPECT_TRUE(result.stopped);
  // The run folder says of itself that it is incomplete.
  ASSERT_TRUE(result.calc_messages_by_category);
  const auto warnings = std::find_if(result.calc_messages_by_category->begin(), result.calc_messages_by_category->end(),
                                     [](const auto& group) { return group.first == "Предупреждение"; });
  // Has to hold before the next check, which reads through the iterator.
  ASSERT_NE(warnings, result.calc_messages_by_category->end());
  EXPECT_NE(std::find(warnings->second.begin(), warnings->second.end(),
                      CalcMessageRecord{"Изменение и анализ РМ", MSG_PARTIAL_RESULTS}),
            warnings->second.end());
  ASSERT_TRUE(result.results_dir);
  // No model finished: a stopped model saves nothing, and the run is not marked completed.
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  EXPECT_FALSE(sql::check_availability_in_db(db, "Models"));
  EXPECT_FALSE(has_run_completed(db));
}

// Makes the fourth model fail in two ways, by an error the child reports and by a child that ends
// without a report. Either one must fail the whole run, although the other three models have no
// fault set.
TEST_F(ModelModuleRun, FailingChildFailsTheRunWithItsTrace) {
  copy_samples();
  struct Case {
    const char* key;
    std::vector<std::string> fragments;
    bool child_trace;  // a killed child sends none
  };
  // The first two fragments are the same in both cases, since the run names the failed process
  // either way. The third tells the cases apart: the panel's own error text, or the statement that
  // no report arrived.
  const Case cases[] = {
      {"FAIL_ON",
       {"Ошибка при выполнении процесса.", "Процесс: 4_Летний минимум 2026 (25°C).rg2",
        "Панель [Тестовая панель РМ]. [нет данных в модели]"},
       true},
      {"DIE_ON",
       {"Ошибка при выполнении процесса.", "Процесс: 4_Летний минимум 2026 (25°C).rg2",
        "Процесс завершился, не передав отчёт о выполнении."},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The value is the beginning of one sample's name, the one that the expected texts number as
    // process 4.
    const CalculationResult result =
        CalculationService::execute("edit", task("edit", yaml::Node::mapping({{c.key, "Летний минимум"}})));
    EXPECT_FALSE(result.success);
    for (const auto& fragment : c.fragments)
      EXPECT_NE(result.message.find(fragment), std::string::npos) << result.message;
    // The trace brings its own blank line and heading, so it can be printed straight after the
    // message, as the assertions in these tests do.
    EXPECT_EQ(result.traceback_text.rfind("\n\nПолная трассировка ошибки:\n", 0), 0u);
    // The trace is the one recorded in the model process (MinGW's traces give addresses, no function names).
#ifndef _WIN32
    if (c.child_trace) {
      EXPECT_NE(result.traceback_text.find("run_worker_if_requested"), std::string::npos) << result.traceback_text;
    }
#endif
    // A failed run hands over neither a results folder nor grouped messages; the caller has only
    // the message, the trace and the error flag.
    EXPECT_TRUE(result.error);
    EXPECT_FALSE(result.results_dir);
    EXPECT_FALSE(result.calc_messages_by_category);
  }
}

// Three runs over one folder: edit accepts the non-standard name, calc rejects it, and edit then
// finds no model at all. Finding nothing to process is still a success, with its own end text.
TEST_F(ModelModuleRun, NoModelFileLeftEndsWithTheNoFilesText) {
  touch("notes.txt");
  touch("model.rg2");
  // notes.txt is passed over for its extension, so the count in the end text is 1, not 2.
  const CalculationResult edit = CalculationService::execute("edit", task("edit", yaml::Node()));
  ASSERT_TRUE(edit.success) << edit.message;
  const std::string one_file = " (расчетных файлов: 1).";  // model.rg2 is taken
  EXPECT_EQ(edit.message.substr(edit.message.size() - one_file.size()), one_file) << edit.message;
  stdfs::remove(models_dir() / "model.rg2");

  // calc takes standard names only; a folder without model files processes nothing either.
  touch("model.rg2");
  const CalculationResult calc = CalculationService::execute("calc", task("calc", yaml::Node()));
  ASSERT_TRUE(calc.success) << calc.message;
  EXPECT_EQ(calc.message, MSG_NO_FILES);
  ASSERT_TRUE(calc.calc_messages_by_category);
  // The skipped model.rg2 leaves a warning, so the user can see why nothing was calculated.
  EXPECT_EQ(calc.calc_messages_by_category->front().first, "Предупреждение");
  stdfs::remove(models_dir() / "model.rg2");

  // Of the files touched here only notes.txt is left. The run still creates its results folder and
  // a database with the Calc_Messages table.
  const CalculationResult empty = CalculationService::execute("edit", task("edit", yaml::Node()));
  ASSERT_TRUE(empty.success) << empty.message;
  EXPECT_EQ(empty.message, MSG_NO_FILES);
  ASSERT_TRUE(empty.results_dir);
  EXPECT_TRUE(sql::check_availability_in_db(*empty.results_dir / text::to_path("Данные") / text::to_path("Данные.db"), "Calc_Messages"));
}

// With an empty task, calc must still load the model and record it in Models, but must not create
// the Actions table of situations.
TEST_F(ModelModuleRun, CalcWithoutPanelsLoadsTheModelItselfAndCalculatesNoSituation) {
  stdfs::copy_file(test::source_root() / "help" / "test_rm" / text::to_path(kSamples[0]),
                   models_dir() / text::to_path(kSamples[0]));
  install_calc_disables_steps();
  const CalculationResult result = CalculationService::execute("calc", task("calc", yaml::Node()));
  // The installed steps outlive the test body, so they are removed before the first ASSERT: a
  // failing ASSERT returns at once and would leave them in place for later tests.
  disables_steps::install(nullptr);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(result.results_dir);
  const auto db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  EXPECT_TRUE(sql::check_availability_in_db(db, "Models"));
  EXPECT_FALSE(sql::check_availability_in_db(db, "Actions"));
}

}  // namespace
}  // namespace velto
