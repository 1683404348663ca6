// How runs of model modules end when something is in their way: another run holding the run folder's
// name, a model file the engine refuses, a copy of the logs that cannot be made.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "application/model_module_run.h"
#include "application/modules/calc_disables_steps.h"
#include "application/services/calculation_service.h"
#include "infrastructure/config/log/logging_setup.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_table.h"
#include "infrastructure/utils/counter_time.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using test::kSamples;
using test::ModelModuleRun;

using RunOutcome = ModelModuleRun;

yaml::Node loading_panel() { return yaml::Node::mapping({{"LOAD", true}}); }

// Runs started in the same hundredth of a second hold the names that follow this moment.
TEST_F(RunOutcome, RunFolderNameHeldByAnotherRunGivesWayToTheNextFreeOne) {
  copy_samples();
  const CounterTime now;
  std::set<stdfs::path> held;
  for (int later = 0; later < 300; ++later)
    held.insert(stdfs::path(models_dir() / "edit" / text::to_path(now.start_name(later))));
  for (const auto& folder : held) stdfs::create_directories(folder);

  const CalculationResult result = CalculationService::execute("edit", task("edit", loading_panel()));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(result.results_dir);
  EXPECT_EQ(result.results_dir->parent_path(), models_dir() / "edit");
  EXPECT_FALSE(held.contains(*result.results_dir)) << *result.results_dir;
  // Every process of the run wrote into the run's own folder, none into a held one.
  EXPECT_EQ(rows(*result.results_dir / text::to_path("Данные") / text::to_path("Данные.db"), "SELECT * FROM Models").row_count(), 4u);
  for (const auto& folder : held) EXPECT_TRUE(stdfs::is_empty(folder)) << folder;
}

// A model the engine refuses fails the run, and the details of the failure name why.
TEST_F(RunOutcome, ModelThatCannotBeLoadedFailsTheRunNamingTheCause) {
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  const stdfs::path sample = test::source_root() / "help" / "test_rm" / text::to_path(kSamples[0]);
  const stdfs::path model = models_dir() / text::to_path(kSamples[0]);
  // The sample with one change made through the engine.
  const auto changed = [&](const std::function<void(rastr::RastrTable& node)>& change) {
    return [&, change] {
      rastr::RastrModel rm(sample);
      rm.fl.load();
      rastr::RastrTable node = (*rm.tb)("node");
      change(node);
      rm.fl.save(model);
    };
  };
  const auto first_in_service = [](rastr::RastrTable& node) {
    return "ny=" + as_text(node.get_calc_by_fun("ny", "sta=0", "min"));
  };
  const std::string whole = test::read_file(sample);
  const struct {
    const char* what;
    std::function<void()> make;
    std::string cause;
  } cases[] = {
      {"cut short", [&] { test::write_file(model, whole.substr(0, whole.size() / 2)); },
       "повреждён и не загружен: неожиданный конец файла"},
      {"of another kind", [&] { test::write_file(model, std::string(10000, '\0')); },
       "не является файлом встроенного расчётного ядра"},
      {"nominal voltage not a number",
       changed([&](rastr::RastrTable& node) { node.set_value_by_sel(first_in_service(node), "uhom", std::nan("")); }),
       ": нечисловое значение в исходных данных"},
      {"voltage not a number",
       changed([&](rastr::RastrTable& node) { node.set_value_by_sel(first_in_service(node), "vras", std::nan("")); }),
       ": нечисловое значение в исходных данных"},
      {"node given twice",
       changed([&](rastr::RastrTable& node) {
         const Value first = node.get_calc_by_fun("ny", "1", "min");
         const Value second = node.get_calc_by_fun("ny", "ny>" + as_text(first), "min");
         node.calc_sel("ny=" + as_text(second), "ny", first);
       }),
       " задан более одного раза"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const CalculationResult result = CalculationService::execute("edit", task("edit", loading_panel()));
    EXPECT_FALSE(result.success);
    for (const std::string& fragment :
         {std::string("Ошибка при выполнении процесса."), std::string("Детали: Ошибка загрузки type_=1 path_file='"),
          "Причина: Файл " + text::path_text(model), c.cause})
      EXPECT_NE(result.message.find(fragment), std::string::npos) << fragment << "\n" << result.message;
    // The work database of the failed run reads.
    EXPECT_NO_THROW(sql::get_names_tables_from_db(PATHS_WORK.path_db));
    EXPECT_FALSE(stdfs::exists(PATHS_WORK.path_db.string() + "-journal"));
  }
  // The calculation of regimes, which loads the model itself, fails on it as well.
  install_calc_disables_steps();
  const CalculationResult calc = CalculationService::execute("calc", task("calc", yaml::Node()));
  disables_steps::install(nullptr);
  EXPECT_FALSE(calc.success);
  EXPECT_NE(calc.message.find(" задан более одного раза"), std::string::npos) << calc.message;
  rastr::RastrFile::patterns.reset();
}

// The copy of the logs is the last step of a run: when it cannot be made, the run keeps its results
// and is told of the missing copy among its final messages.
TEST_F(RunOutcome, LogCopyThatFailsIsAWarningOfTheSuccessfulRun) {
  copy_samples();
  // The logs folder is named as the work database, so its copy cannot take that name in the data folder.
  LoggingConfig config = get_logging_manager()->config();
  config.set_base_path(base_.path());
  config.files.dir_name = "Данные.db";
  const auto saved = get_logging_manager();
  register_logging_manager(std::make_shared<LoggingManager>(config));
  const CalculationResult result = CalculationService::execute("edit", task("edit", loading_panel()));
  register_logging_manager(saved);

  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  EXPECT_EQ(result.message.rfind("Затрачено ", 0), 0u) << result.message;
  ASSERT_TRUE(result.results_dir);
  EXPECT_EQ(rows(*result.results_dir / text::to_path("Данные") / text::to_path("Данные.db"), "SELECT * FROM Models").row_count(), 4u);
  ASSERT_TRUE(result.calc_messages_by_category);
  bool told = false;
  for (const auto& [category, records] : *result.calc_messages_by_category)
    for (const auto& record : records)
      if (record.message.starts_with("Журналы расчета не скопированы в папку Данные: ")) told = category == "Предупреждение";
  EXPECT_TRUE(told);
}

// A failed run keeps its evidence in its own folder: the logs that tell the failure and a final message
// with it; the next run, which clears the program's logs folder, leaves that copy as it is.
TEST_F(RunOutcome, FailedRunKeepsItsLogsAndTheFailureInItsFolder) {
  copy_samples();
  const stdfs::path broken = models_dir() / text::to_path(kSamples[0]);
  const std::string whole = test::read_file(broken);
  test::write_file(broken, whole.substr(0, whole.size() / 2));
  LoggingConfig config = get_logging_manager()->config();
  config.set_base_path(base_.path());
  const auto saved = get_logging_manager();
  register_logging_manager(std::make_shared<LoggingManager>(config));

  const CalculationResult failed = CalculationService::execute("edit", task("edit", loading_panel()));
  ASSERT_FALSE(failed.success);
  const stdfs::path data = PATHS_WORK.path_db.parent_path();
  const stdfs::path logs = data / text::to_path(config.files.dir_name);
  const auto logs_text = [&] {
    std::string all;
    if (stdfs::is_directory(logs))
      for (const auto& entry : stdfs::directory_iterator(logs)) all += test::read_file(entry.path());
    return all;
  };
  // The model process's log tells the cause (the main process logs to no file here).
  const std::string kept = logs_text();
  EXPECT_NE(kept.find("неожиданный конец файла"), std::string::npos);
  const DataTable messages = rows(PATHS_WORK.path_db, "SELECT * FROM Calc_Messages WHERE \"Категория\" = 'Ошибка'");
  ASSERT_EQ(messages.row_count(), 1u);
  const std::string message = as_text(messages.at(0, ColumnKey(std::string("Сообщение"))));
  EXPECT_EQ(message.rfind("Расчет завершен с ошибкой: Ошибка при выполнении процесса.", 0), 0u) << message;

  test::write_file(broken, whole);
  const CalculationResult next = CalculationService::execute("edit", task("edit", loading_panel()));
  register_logging_manager(saved);
  ASSERT_TRUE(next.success) << next.message << next.traceback_text;
  EXPECT_EQ(logs_text(), kept);
}

}  // namespace
}  // namespace velto
