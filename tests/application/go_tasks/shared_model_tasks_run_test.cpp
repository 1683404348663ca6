// An edit run through the real pool over the four sample models: filter, text edit, extra file load
// and save as, with the one overwrite question of the save panel.

#include <gtest/gtest.h>

#include <memory>

#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/regime/network_workspace.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// File stems without extension. The season and the min/max word inside them are what the filter
// panel matches, so the wording decides which models an edit run keeps.
const char* const kSharedWinterMax = "Зимний максимум 2026 (минус 25°C)";
const char* const kWinterMin = "Зимний минимум 2026 (минус 25°C)";
const char* const kSummerMax = "Летний максимум 2026 (25°C)";
const char* const kSummerMin = "Летний минимум 2026 (25°C)";

// Copies the four sample models into the run's own folder, builds an edit task from panels and
// reads saved models back. Global state touched on the way is put back in TearDown.
class SharedTasksRun : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    // USER outlives the fixture, so its processor limit is kept here and restored after each test.
    saved_processors_ = USER.general.max_processors;
    stdfs::create_directories(models_dir());
    const auto samples = test::source_root() / "help" / "test_rm";
    // copy_file without options throws when the target exists, so each test needs an empty models
    // folder.
    for (const char* stem : {kSharedWinterMax, kWinterMin, kSummerMax, kSummerMin})
      stdfs::copy_file(samples / text::to_path(std::string(stem) + ".rg2"),
                       models_dir() / text::to_path(std::string(stem) + ".rg2"));
    // The .sch stays in the samples folder and is not copied beside the models. A run can reach it
    // only through the path given in the load panel.
    sch_ = samples / text::to_path(std::string(kSharedWinterMax) + ".sch");
  }
  void TearDown() override {
    USER.general.max_processors = saved_processors_;
    // pn5 sets these static templates; left in place they would carry over into tests that follow
    // in the same process.
    rastr::RastrFile::patterns.reset();
    RunTest::TearDown();
  }

  // Builds the edit task from the current user settings with the test's overrides on top; the
  // panels decide what the run does.
  TaskAll task(yaml::Node panels) const {
    yaml::Node settings = USER.to_dict();
    for (const auto& [extension, key] : {std::pair{"rg2", "path_pattern_rg2"}, std::pair{"sch", "path_pattern_sch"}})
      settings["common"].set(key, test::rastr_template(extension));
    // With same-name loading off, a .sch found in the target folder can only come from the load
    // panel.
    settings["common"].set("load_same_name_files", false);
    // Two workers for four models, so models share a worker and the pool's queue is exercised as
    // well.
    settings["general"].set("max_processors", 2);
    return TaskService::create("edit", source().to_yaml(), panels, settings);
  }

  // Four numbered panels, with the filter ahead of the steps that change or save. The number
  // belongs to the key only: error messages name a panel without it.
  yaml::Node panels(const stdfs::path& target) const {
    yaml::Node panels = yaml::Node::mapping();
    // The two lines are alternatives, and one match is enough. Winter maximum passes by "макс",
    // summer minimum by "лет", summer maximum by both; winter minimum matches neither and is
    // dropped.
    panels.set("0 Фильтр РМ (в текстовом формате)", yaml::Node::mapping({{"VALUE", "{season: лет}\n{max_min: макс}"}}));
    panels.set("1 Изменение РМ (в текстовом формате)", yaml::Node::mapping({{"VALUE", "изменить [5: pn=111]"}}));
    // SAVE_WITH_NAME_RM ties the loaded file to the model, so saving also writes a .sch under the
    // model's own name.
    panels.set("2 Загрузка файла формата RastrWin3",
               yaml::Node::mapping({{"PATH_FILE", text::path_text(sch_)}, {"SAVE_WITH_NAME_RM", true}}));
    panels.set("3 Сохранить как", yaml::Node::mapping({{"FOLDER_ALL", text::path_text(target)}}));
    return panels;
  }

  // Reads pn of node 5 from a saved file, so the check covers what reached the disk. The templates
  // must be set before the model is loaded, and they stay set until TearDown.
  static double pn5(const stdfs::path& path) {
    rastr::TemplateMap map;
    for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
      map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
    rastr::RastrFile::patterns = map;
    rastr::RastrModelGOST model(path);
    model.fl.load();
    return as_double((*model.tb)("node").get_value_column_by_sel("pn", "ny=5"));
  }
  static stdfs::path in(const stdfs::path& folder, const char* stem, const char* extension = ".rg2") {
    return folder / text::to_path(std::string(stem) + extension);
  }

  stdfs::path sch_;
  std::int64_t saved_processors_ = 0;
};

TEST_F(SharedTasksRun, FilteredModelsAreEditedAndSavedAskingOnceAboutExistingFiles) {
  const stdfs::path target = source_dir_ / "saved";
  const TaskAll edit = task(panels(target));

  auto dialogs = std::make_shared<ScriptedDialogs>(true, true);
  // The dialogs must stay installed through both runs. The test keeps its own pointer to add
  // answers and to read the questions asked.
  const InstalledDialogs installed(dialogs);
  CalculationResult result = CalculationService::execute("edit", edit);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  // The target folder holds no earlier files in the first run, so there is nothing to ask about.
  EXPECT_TRUE(dialogs->asked().empty());
  EXPECT_FALSE(stdfs::exists(in(target, kWinterMin))) << "fails the filter";
  for (const char* stem : {kSharedWinterMax, kSummerMax, kSummerMin}) {
    SCOPED_TRACE(stem);
    ASSERT_TRUE(stdfs::exists(in(target, stem)));
    EXPECT_TRUE(stdfs::exists(in(target, stem, ".sch"))) << "the loaded file goes with the model";
    EXPECT_DOUBLE_EQ(pn5(in(target, stem)), 111.0);
  }

  // Second run into the same folder, answered No: the existing files stay, a new one is saved.
  stdfs::remove(in(target, kSummerMin));
  // The write time shows whether a file was written again; its content could not, since a second
  // run would store the same 111.
  const auto kept_time = stdfs::last_write_time(in(target, kSharedWinterMax));
  // One answer is queued for the whole second run, although two of the three models to be saved
  // already have files there.
  dialogs->push_answers({false});
  result = CalculationService::execute("edit", edit);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  // The list covers both runs. The first added nothing, so a size of 1 means one question for the
  // folder and not one for each file.
  ASSERT_EQ(dialogs->asked().size(), 1u);
  EXPECT_EQ(dialogs->asked()[0].caption, "Внимание!");
  EXPECT_TRUE(dialogs->asked()[0].text.starts_with("Заменить файлы в папке: ")) << dialogs->asked()[0].text;
  EXPECT_EQ(stdfs::last_write_time(in(target, kSharedWinterMax)), kept_time);
  // "No" protects existing files only: the model removed above is saved again.
  EXPECT_TRUE(stdfs::exists(in(target, kSummerMin)));
}

// Each case gives one faulty panel. The failure has to come back as a result with a message; an
// exception from building or executing the task would break the test.
TEST_F(SharedTasksRun, BadPanelInputFailsTheRunWithThePanelName) {
  struct Case {
    const char* panel;
    yaml::Node values;
    std::string fragment;
  };
  // The upper-case .RG2 is reported as .rg2, so the extension is compared without regard to case.
  // The second case saves into the folder of the source models, and the third misspells the
  // command "изменить".
  const Case cases[] = {
      {"0 Загрузка файла формата RastrWin3", yaml::Node::mapping({{"PATH_FILE", "/x/model.RG2"}}),
       "Панель [Загрузка файла формата RastrWin3]. [На панели «Загрузка файла формата RastrWin3» не допускаются .rg2 "
       "и .rst. Выбран .rg2. Укажите sch, grf, trn, anc, ut2 или kpr.]"},
      {"0 Сохранить как", yaml::Node::mapping({{"FOLDER_ALL", text::path_text(models_dir())}}), "Панель [Сохранить как]"},
      {"0 Изменение РМ (в текстовом формате)", yaml::Node::mapping({{"VALUE", "изменит [5: pn=1]"}}),
       "Панель [Изменение РМ (в текстовом формате)]"},
  };
  // The panels are rebuilt for each case, so an error cannot come from the panel of the case
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    yaml::Node panels = yaml::Node::mapping();
    panels.set(c.panel, c.values);
    const CalculationResult result = CalculationService::execute("edit", task(panels));
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.message.find(c.fragment), std::string::npos) << result.message;
  }
}

// The failing models are never saved; which of the others ran before the run ended depends on the
// pool's timing.
TEST_F(SharedTasksRun, AModelThatFailsIsNotSavedAndEndsTheRun) {
  const stdfs::path target = source_dir_ / "saved";
  yaml::Node panels = yaml::Node::mapping();
  // The import file does not exist, and the condition limits the import to summer models. The two
  // summer models therefore fail, while the winter ones have nothing to import.
  panels.set("0 Импорт из РМ", yaml::Node::mapping({{"PATH", text::path_text(source_dir_ / text::to_path("нет.rg2"))}, {"TABLE", "node"},
                                        {"MERGER", "Обновить"}, {"CONDITION", "{season: лет}"}}));
  panels.set("1 Сохранить как", yaml::Node::mapping({{"FOLDER_ALL", text::path_text(target)}}));
  const CalculationResult result = CalculationService::execute("edit", task(panels));
  EXPECT_FALSE(result.success);
  EXPECT_NE(result.message.find("Панель [Импорт из РМ]"), std::string::npos) << result.message;
  // Only the summer files are checked, because a winter model may or may not have been saved
  // before the run stopped.
  EXPECT_FALSE(stdfs::exists(in(target, kSummerMax)));
  EXPECT_FALSE(stdfs::exists(in(target, kSummerMin)));
}

}  // namespace
}  // namespace velto
