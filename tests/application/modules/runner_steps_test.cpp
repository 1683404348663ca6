// Runner paths other than the pool run of edit: the other module's chain of tasks, a failed
// preparation, a run without child processes and the file choice of tkz.

#include <gtest/gtest.h>

#include "application/modules/model_modules.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/sqlite/sql.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/run_completed_mark.h"
#include "support/test_go_tasks.h"
#include "support/regime/network_workspace.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// The fixture registers the test panels and the default modules before each test and gives it a
// folder for models. A test then copies in the samples it needs, builds a task from panels and
// reads back the marks its tasks left in a file.
class RunnerSteps : public test::RunTest {
 protected:
  void SetUp() override {
    test::register_test_go_tasks();
    ModuleRegistry::register_defaults();
    stdfs::create_directories(models_dir());
  }

  void copy_sample(const std::string& name) {
    stdfs::copy_file(test::source_root() / "help" / "test_rm" / text::to_path(name),
                     models_dir() / text::to_path(name));
  }

  // Builds the task from the current user settings with two overrides: the rg2 template comes from
  // the test resources, and load_same_name_files is off whatever the user settings say.
  TaskAll task(const std::string& mark, const std::vector<std::pair<std::string, yaml::Node>>& panels) const {
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
    settings["common"].set("load_same_name_files", false);
    yaml::Node node = yaml::Node::mapping();
    int number = 0;
    // The running number keeps the keys apart when a panel type is repeated: two test panels
    // become "0 Тестовая панель" and "1 Тестовая панель" instead of one replacing the other.
    for (const auto& [type, values] : panels) node.set(std::to_string(number++) + " " + type, values);
    return TaskService::create(mark, source().to_yaml(), node, settings);
  }

  // A file that does not exist gives an empty list, so a test can check that no task ran without
  // looking for the file first.
  static std::vector<std::string> lines(const stdfs::path& file) {
    std::vector<std::string> out;
    std::istringstream in(stdfs::exists(file) ? test::read_file(file) : std::string());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
};

yaml::Node other_panel(const stdfs::path& mark_file, bool answer) {
  return yaml::Node::mapping({{"MARK_FILE", text::path_text(mark_file)}, {"ANSWER", answer}});
}

// Each task that runs leaves its panel key as a line in the marks file, so the lines show both
// which tasks ran and in what order.
TEST_F(RunnerSteps, OtherModuleRunsItsTasksInTurnAndStopsAtAFalse) {
  const stdfs::path marks = source_dir_ / "marks.txt";
  auto result =
      CalculationService::execute("other", task("other", {{test::TEST_PANEL_OTHER, other_panel(marks, true)},
                                                          {test::TEST_PANEL_OTHER, other_panel(marks, true)}}));
  ASSERT_TRUE(result.success) << result.message;
  EXPECT_EQ(result.message.rfind("Затрачено ", 0), 0u);
  // The count of model files belongs to the messages of model runs; the other module must end
  // without it.
  EXPECT_EQ(result.message.find("расчетных файлов"), std::string::npos);
  EXPECT_EQ(lines(marks), (std::vector<std::string>{"0 Тестовая панель", "1 Тестовая панель"}));

  // The second run must start without the first run's marks, or their lines would be counted with
  // its own.
  stdfs::remove(marks);
  result = CalculationService::execute("other", task("other", {{test::TEST_PANEL_OTHER, other_panel(marks, false)},
                                                               {test::TEST_PANEL_OTHER, other_panel(marks, true)}}));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message.rfind("Задание в модуле «Прочее» завершилось неуспешно или было прервано.", 0), 0u);
  // The second panel would answer true, but its mark is missing: the false answer of the first
  // ended the chain.
  EXPECT_EQ(lines(marks), std::vector<std::string>{"0 Тестовая панель"});
}

// The other module's task carries the empty source: its run folder belongs under "other" in the working
// folder; where that cannot be made, it goes under the base folder and the final messages say where.
TEST_F(RunnerSteps, OtherRunFolderFallsBackToTheBaseFolder) {
  const stdfs::path working = source_dir_ / text::to_path("рабочая");
  // A plain file named "other" occupies the path, so no directory can be created there.
  test::write_file(working / "other", "a file where the folder would go");
  const stdfs::path previous = stdfs::current_path();
  // The current folder belongs to the whole process. It is put back right after the run and before
  // the assertions, so a failed ASSERT cannot leave later tests in this folder.
  stdfs::current_path(working);
  const stdfs::path marks = source_dir_ / "marks.txt";
  yaml::Node panels = yaml::Node::mapping();
  panels.set(std::string("0 ") + test::TEST_PANEL_OTHER, other_panel(marks, true));
  // The task is built here and not by the fixture's task(), which would pass the source of the
  // test's models.
  const SourcePath empty_source{.source_type = "FOLDER_ALL"};
  const auto result = CalculationService::execute("other", TaskService::create("other", empty_source.to_yaml(), panels));
  stdfs::current_path(previous);

  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(result.results_dir);
  EXPECT_EQ(result.results_dir->parent_path(), base_ / "other");
  EXPECT_TRUE(stdfs::exists(*result.results_dir / text::to_path("Данные") / text::to_path("Задание.other")));
  EXPECT_EQ(lines(marks).size(), 1u);
  ASSERT_TRUE(result.calc_messages_by_category);
  const auto& [category, records] = result.calc_messages_by_category->front();
  EXPECT_EQ(category, "Предупреждение");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].source, "Прочее");
  // The message is checked at both ends: it opens with the folder that could not be used and
  // closes with the one that holds the results.
  EXPECT_TRUE(records[0].message.starts_with("Папка " + text::path_text(working / "other") + " недоступна для записи"))
      << records[0].message;
  EXPECT_TRUE(records[0].message.ends_with("результаты сохранены в папку " + text::path_text(*result.results_dir)))
      << records[0].message;
}

// The model copied in is a valid sample, so the failure can come only from the panel's
// FAIL_PREPARE.
TEST_F(RunnerSteps, PreparationErrorStopsTheRunBeforeAnyModel) {
  copy_sample("Зимний максимум 2026 (минус 25°C).rg2");
  const auto result = CalculationService::execute(
      "edit", task("edit", {{test::TEST_PANEL_MODEL, yaml::Node::mapping({{"FAIL_PREPARE", true}})}}));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message.rfind("Ошибка подготовки данных перед запуском: подготовка не удалась", 0), 0u)
      << result.message;
}

// The failing panel stands second on purpose: an empty marks file then shows that all panels are
// prepared before the first task starts.
TEST_F(RunnerSteps, PreparationErrorOfTheOtherModuleRunsNoTask) {
  const stdfs::path marks = source_dir_ / "marks.txt";
  const auto result = CalculationService::execute(
      "other",
      task("other", {{test::TEST_PANEL_OTHER, other_panel(marks, true)},
                     {test::TEST_PANEL_OTHER, yaml::Node::mapping({{"FAIL_PREPARE", true}})}}));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.message.rfind("Ошибка подготовки данных перед запуском: ", 0), 0u) << result.message;
  // The cause is looked for anywhere in the message, while the edit test above expects it directly
  // after the prefix.
  EXPECT_NE(result.message.find("подготовка не удалась"), std::string::npos) << result.message;
  EXPECT_TRUE(lines(marks).empty());  // the panel before the failing one did not run either
}

// The module is run directly with run(false), not through CalculationService, so the test reads
// the returned text and the runner's own state.
TEST_F(RunnerSteps, WithoutChildProcessesEveryFileIsProcessedInTurn) {
  copy_sample("Зимний максимум 2026 (минус 25°C).rg2");
  copy_sample("Летний минимум 2026 (25°C).rg2");
  EditModule runner(task("edit", {{test::TEST_PANEL_MODEL, yaml::Node::mapping({{"MESSAGE", "в потоке"}})}}));
  const std::string text = runner.run(false);
  EXPECT_NE(text.find("(расчетных файлов: 2)."), std::string::npos) << text;
  const stdfs::path db = runner.dir_result_date() / text::to_path("Данные") / text::to_path("Данные.db");
  const DataTable models = sql::get_df_from_sql_query("SELECT rm_id FROM Models ORDER BY rm_id", db);
  ASSERT_EQ(models.row_count(), 2u);
  // ORDER BY puts the smaller rm_id in row 0, so the check holds whichever file was processed
  // first, as long as the two numbers are consecutive.
  EXPECT_EQ(as_int(models.at(1, 0)), as_int(models.at(0, 0)) + 1);  // the numbers of CounterNum
  // One message for each of the two models: the panel's MESSAGE was carried out for both files.
  EXPECT_EQ(sql::get_df_from_sql_query("SELECT * FROM Calc_Messages", db).row_count(), 2u);
  EXPECT_TRUE(runner.dead_process.empty());
  EXPECT_TRUE(has_run_completed(db)) << "a run that reached its end is marked so";
}

// The two samples share a name and differ only in extension, so the choice rests on .rst against
// .rg2. The panel list is empty because only the selection of files is tested.
TEST_F(RunnerSteps, TkzTakesOnlyTheDynamicsFile) {
  copy_sample("Зимний максимум 2026 (минус 25°C).rg2");
  copy_sample("Зимний максимум 2026 (минус 25°C).rst");
  const auto result = CalculationService::execute("tkz", task("tkz", {}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  EXPECT_NE(result.message.find("(расчетных файлов: 1)."), std::string::npos) << result.message;
  // The count in the final message does not tell which file was taken; the stored name with its
  // extension does.
  const DataTable models = sql::get_df_from_sql_query("SELECT \"Имя файла c расширением\" FROM Models",
                                                      *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db"));
  ASSERT_EQ(models.row_count(), 1u);
  EXPECT_EQ(as_text(models.at(0, 0)), "Зимний максимум 2026 (минус 25°C).rst");
}

}  // namespace
}  // namespace velto
