// The batch panels of the other module: saved task files run through their modules' runners inside the
// other run, one after another, their final messages gathered into the batch's result.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "application/go_tasks/tasks/packet_tasks.h"
#include "application/modules/disables_steps.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/sqlite/sql.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/test_go_tasks.h"
#include "support/regime/network_workspace.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const char* const kModels[] = {"Зимний максимум 2026 (минус 25°C).rg2", "Летний минимум 2026 (25°C).rg2"};

// The end of a calc run without the contingency engine of this build: the models' chain ends early, so
// only the end step in the main process is asked for, and it has nothing to do.
class NoOutageSteps final : public IDisablesSteps {
 public:
  void set_breach_settings() override {}
  void voltage_fix_frame(rastr::RastrModelGOST&) override {}
  void collect_allowed_values(rastr::RastrModelGOST&, ManagerGoTask&) override {}
  void collect_balance_power(rastr::RastrModelGOST&, ManagerGoTask&) override {}
  void run_outages(rastr::RastrModelGOST&, ManagerGoTask&, const TaskAll&, SaveInfo&) override {}
  void end_main_process(ManagerGoTask&) override {}
  std::string filter_info() override { return {}; }
};

class PacketTasks : public test::RunTest {
 protected:
  void SetUp() override {
    test::register_test_go_tasks();
    ModuleRegistry::register_defaults();
    disables_steps::install(std::make_shared<NoOutageSteps>());
    saved_processors_ = USER.general.max_processors;
    USER.general.max_processors = 2;
    stdfs::create_directories(models_dir());
    stdfs::create_directories(batch_dir());
    for (const char* name : kModels)
      stdfs::copy_file(test::source_root() / "help" / "test_rm" / text::to_path(name),
                       models_dir() / text::to_path(name));
  }
  void TearDown() override {
    disables_steps::install(nullptr);
    USER.general.max_processors = saved_processors_;
    RunTest::TearDown();
  }

  stdfs::path batch_dir() const { return source_dir_ / text::to_path("пакет"); }
  stdfs::path marks() const { return source_dir_ / "marks.txt"; }

  // A task of the module over the models, its panels as (type, values), its settings with the shipped
  // templates; the other module's run folder goes beside the models.
  TaskAll task(const std::string& mark, const std::vector<std::pair<std::string, yaml::Node>>& panels) const {
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
    settings["common"].set("load_same_name_files", false);
    settings["general"].set("max_processors", 2);
    yaml::Node node = yaml::Node::mapping();
    int number = 0;
    for (const auto& [type, panel_values] : panels) node.set(std::to_string(number++) + " " + type, panel_values);
    SourcePath run_source = source();
    if (mark == "other") run_source.folder_all = text::path_text(source_dir_.path());
    return TaskService::create(mark, run_source.to_yaml(), node, settings);
  }

  stdfs::path save(const std::string& file_name, const TaskAll& task) const {
    const auto path = batch_dir() / text::to_path(file_name);
    task.save(path);
    return path;
  }

  static std::pair<std::string, yaml::Node> run_file(const stdfs::path& path, bool from_task = true) {
    return {std::string(GoPacketFile::NAME),
            yaml::Node::mapping({{"PATH_FILE", text::path_text(path)}, {"SETT_FROM_TASK", from_task}})};
  }
  std::pair<std::string, yaml::Node> mark_panel() const {
    return {test::TEST_PANEL_OTHER, yaml::Node::mapping({{"MARK_FILE", text::path_text(marks())}})};
  }

  // The run folders a module made under the models' folder, oldest first.
  std::vector<stdfs::path> run_folders(const std::string& mark) const {
    std::vector<stdfs::path> folders;
    if (!stdfs::exists(models_dir() / mark)) return folders;
    for (const auto& entry : stdfs::directory_iterator(models_dir() / text::to_path(mark)))
      folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    return folders;
  }

  std::size_t marked_lines() const {
    std::ifstream in(marks());
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }

  std::int64_t saved_processors_ = 0;
};

// The .edit and .calc task files of the folder run in turn; the batch's result, and its own work
// database, hold the final messages of both nested runs. The other-module task, a name that merely ends
// in a mark and a text file are not run.
TEST_F(PacketTasks, FolderRunsItsTaskFilesInTurnAndGathersTheirMessages) {
  save("1 Правка.edit", task("edit", {{test::TEST_PANEL_MODEL, yaml::Node::mapping({{"MESSAGE", "правка"}})}}));
  save("2 Расчёт.calc",
       task("calc", {{test::TEST_PANEL_MODEL, yaml::Node::mapping({{"MESSAGE", "расчёт"}, {"ANSWER", false}})}}));
  save("3 Прочее.other", task("other", {mark_panel()}));
  save("задание_calc", task("calc", {mark_panel()}));
  test::write_file(batch_dir() / text::to_path("заметки.txt"), "не задание");
  const auto dialogs = std::make_shared<ScriptedDialogs>();
  const InstalledDialogs installed(dialogs);

  const auto result = CalculationService::execute(
      "other", task("other", {{std::string(GoPacketFolder::NAME),
                               yaml::Node::mapping({{"PATH_FOlDER", text::path_text(batch_dir())}, {"SETT_FROM_TASK", true}})}}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  EXPECT_TRUE(dialogs->shown().empty());
  EXPECT_FALSE(stdfs::exists(marks()));

  const auto edit_runs = run_folders("edit");
  const auto calc_runs = run_folders("calc");
  ASSERT_EQ(edit_runs.size(), 1u);
  ASSERT_EQ(calc_runs.size(), 1u);
  EXPECT_LT(edit_runs[0].filename(), calc_runs[0].filename());  // named after their starts

  std::vector<std::string> expected;
  for (const char* text : {"правка", "расчёт"})
    for (const char* model : kModels) expected.push_back(std::string(text) + " " + model);
  std::sort(expected.begin(), expected.end());
  ASSERT_TRUE(result.calc_messages_by_category);
  ASSERT_EQ(result.calc_messages_by_category->size(), 1u);
  EXPECT_EQ(result.calc_messages_by_category->front().first, "Информация");
  std::vector<std::string> gathered;
  for (const auto& record : result.calc_messages_by_category->front().second) gathered.push_back(record.message);
  std::sort(gathered.begin(), gathered.end());
  EXPECT_EQ(gathered, expected);

  // The batch's own run folder keeps them; the nested runs keep their own.
  ASSERT_TRUE(result.results_dir);
  EXPECT_EQ(result.results_dir->parent_path(), source_dir_ / "other");
  const auto db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  EXPECT_EQ(sql::get_df_from_sql_query("SELECT * FROM Calc_Messages", db).row_count(), expected.size());
  EXPECT_EQ(
      sql::get_df_from_sql_query("SELECT * FROM Calc_Messages", edit_runs[0] / text::to_path("Данные") / text::to_path("Данные.db")).row_count(), 2u);
}

// Unticked, the nested run takes the current user settings: its task copy carries none.
TEST_F(PacketTasks, SettingsOfTheTaskFileApplyOnlyWhenAskedFor) {
  const TaskAll edit = task("edit", {{test::TEST_PANEL_MODEL, yaml::Node::mapping({{"MESSAGE", "правка"}})}});
  const auto file = save("Правка.edit", edit);
  for (const bool from_task : {false, true}) {
    SCOPED_TRACE(from_task);
    const auto result = CalculationService::execute("other", task("other", {run_file(file, from_task)}));
    ASSERT_TRUE(result.success) << result.message << result.traceback_text;
    const TaskAll copy = TaskAll::load(run_folders("edit").back() / text::to_path("Данные") / text::to_path("Задание.edit"));
    EXPECT_EQ(copy.settings, from_task ? edit.settings : yaml::Node::mapping());
    stdfs::remove_all(models_dir() / "edit");
  }
}

// A task file that runs itself, directly or through another, and a chain of task files deeper than the
// limit are refused; the run fails naming them, after each file ran once.
TEST_F(PacketTasks, TaskFilesThatRunThemselvesAreRefused) {
  const auto self = batch_dir() / text::to_path("Сам.other");
  save("Сам.other", task("other", {mark_panel(), run_file(self)}));
  const auto first = batch_dir() / text::to_path("А.other");
  const auto second = batch_dir() / text::to_path("Б.other");
  save("А.other", task("other", {mark_panel(), run_file(second)}));
  save("Б.other", task("other", {mark_panel(), run_file(first)}));
  std::vector<stdfs::path> chain;
  for (std::size_t i = 0; i <= MAX_NESTED_TASK_DEPTH; ++i) chain.push_back(batch_dir() / ("Звено " + std::to_string(i) + ".other"));
  for (std::size_t i = 0; i < chain.size(); ++i) {
    std::vector<std::pair<std::string, yaml::Node>> panels{mark_panel()};
    if (i + 1 < chain.size()) panels.push_back(run_file(chain[i + 1]));
    save(text::path_text(chain[i].filename()), task("other", panels));
  }

  struct Case {
    stdfs::path start;
    std::string fragment;
    std::size_t runs;
  };
  const Case cases[] = {
      {self, "Задание " + text::path_text(self) + " запускает само себя (Сам.other → Сам.other)", 1},
      {first, "Задание " + text::path_text(first) + " запускает само себя (А.other → Б.other → А.other)", 2},
      {chain[0], "Задание " + text::path_text(chain[MAX_NESTED_TASK_DEPTH]) +
                     " не запущено: превышена допустимая вложенность пакетных заданий (8).",
       MAX_NESTED_TASK_DEPTH},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::path_text(c.start));
    stdfs::remove(marks());
    const auto result = CalculationService::execute("other", task("other", {run_file(c.start)}));
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.message.find(c.fragment), std::string::npos) << result.message;
    EXPECT_EQ(marked_lines(), c.runs);
  }
  // The refusal left nothing behind: the same batch runs its files again from the start.
  stdfs::remove(marks());
  save("Б.other", task("other", {mark_panel()}));
  const auto result = CalculationService::execute("other", task("other", {run_file(first)}));
  ASSERT_TRUE(result.success) << result.message;
  EXPECT_EQ(marked_lines(), 2u);
}

// A file of no module is shown in the dialog "Ошибка" and the run goes on; a nested run that fails fails
// the batch with its text, and the later task files of the folder do not run.
TEST_F(PacketTasks, UnknownModuleIsShownAndAFailedNestedRunEndsTheBatch) {
  test::write_file(batch_dir() / text::to_path("задание.txt"), "version: 1\n");
  const auto dialogs = std::make_shared<ScriptedDialogs>();
  const InstalledDialogs installed(dialogs);
  const auto unknown =
      CalculationService::execute("other", task("other", {run_file(batch_dir() / text::to_path("задание.txt")), mark_panel()}));
  ASSERT_TRUE(unknown.success) << unknown.message;
  EXPECT_EQ(dialogs->shown(), (std::vector<ScriptedDialogs::Shown>{{"Ошибка", "Неизвестный тип модуля: txt"}}));
  EXPECT_EQ(marked_lines(), 1u);

  save("1 Сбой.edit", task("edit", {{test::TEST_PANEL_MODEL, yaml::Node::mapping({{"FAIL_ON", "Летний"}})}}));
  save("2 Правка.edit", task("edit", {{test::TEST_PANEL_MODEL, yaml::Node::mapping({{"MESSAGE", "правка"}})}}));
  const auto failed = CalculationService::execute(
      "other", task("other", {{std::string(GoPacketFolder::NAME),
                               yaml::Node::mapping({{"PATH_FOlDER", text::path_text(batch_dir())}, {"SETT_FROM_TASK", true}})},
                              mark_panel()}));
  EXPECT_FALSE(failed.success);
  EXPECT_NE(failed.message.find("нет данных в модели"), std::string::npos) << failed.message;
  EXPECT_EQ(run_folders("edit").size(), 1u);
  EXPECT_EQ(marked_lines(), 1u);
}

}  // namespace
}  // namespace velto
