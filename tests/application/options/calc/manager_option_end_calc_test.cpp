// The end-of-run pipeline: which end option is called in which stage, in which order, and where a
// stop takes effect.

#include "application/options/calc/manager_option_end_calc.h"

#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/new_threading.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "support/panel_go_task.h"
#include "support/temp_dir.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace {

using PanelTask = test::PanelGoTask;

// The settings hold DISABLE_PANEL and nothing else, which is enough for options that are doubles
// and read no other field.
std::shared_ptr<PanelTask> panel(const std::string& key, bool disabled = false) {
  return std::make_shared<PanelTask>(key, yaml::Node::mapping({{"DISABLE_PANEL", disabled}}));
}

using Calls = std::vector<std::string>;

// An end option that writes down every call it gets.
class EndRecordingOption final : public OptionCommonEndMainProcess, public IStandaloneNoteOption {
 public:
  // The names are kept as string views and the call list as a plain pointer, so the text behind
  // the views and the list must outlive the option. The fixture passes enum names, class-name
  // constants and its own calls member.
  EndRecordingOption(EndMainProcessOptionKwargs kwargs, std::string_view name, std::string_view class_name, Calls* calls,
                  std::function<void()> on_save)
      : OptionCommonEndMainProcess(std::move(kwargs)), name_(name), class_name_(class_name), calls_(calls),
        on_save_(std::move(on_save)) {}
  std::string_view name() const override { return name_; }
  std::string_view class_name() const override { return class_name_; }
  void prepare_drawings(EndMainProcessContext&) override { calls_->push_back("prepare " + std::string(class_name_)); }
  // The call is written down before the callback runs. A stop requested in the callback therefore
  // still leaves this save as the last recorded entry.
  void save_result_processes(EndMainProcessContext&) override {
    calls_->push_back("save " + std::string(class_name_));
    if (on_save_) on_save_();
  }
  // Every double can write a standalone note, so an entry of this kind shows which class the
  // manager chose to ask, not which one was able to answer.
  void create_standalone_note(EndMainProcessContext&) override { calls_->push_back("standalone " + std::string(class_name_)); }

 private:
  std::string_view name_, class_name_;
  Calls* calls_;
  std::function<void()> on_save_;
};

class EndPipeline : public ::testing::Test {
 protected:
  // Builds the class list given to the manager in place of the real options. The order of the list
  // is what the stage tests check, and RG2_DRAWINGS appears twice because one panel serves both
  // the drawings and their list.
  std::vector<EndMainProcessOptionClass> doubles() {
    using namespace end_option;
    const std::vector<std::pair<NamePanelOptionsCalc, std::string_view>> list{
        {NamePanelOptionsCalc::RG2_DRAWINGS, kDrawings},        {NamePanelOptionsCalc::RG2_DRAWINGS, kDrawingsList},
        {NamePanelOptionsCalc::EXPLANATORY_NOTE, kExplanatoryNote}, {NamePanelOptionsCalc::PIVOT_CONTROL, kSaveI},
        {NamePanelOptionsCalc::PIVOT_VIOLATION, kBreachStorage}, {NamePanelOptionsCalc::CD_TABLES, kFillTable},
        {NamePanelOptionsCalc::BRM, kBrm},                      {NamePanelOptionsCalc::BM, kBm}};
    std::vector<EndMainProcessOptionClass> classes;
    for (const auto& [panel_name, class_name] : list) {
      const std::string_view name = enum_value(panel_name);
      // The factory runs when the manager makes its options, and on_drawings_save is copied at
      // that moment. A test has to assign the callback before run(), since a later assignment
      // would not reach the option.
      classes.push_back({name, class_name, [this, name, class_name](EndMainProcessOptionKwargs kwargs) {
                           return std::unique_ptr<OptionCommonEndMainProcess>(std::make_unique<EndRecordingOption>(
                               std::move(kwargs), name, class_name, &calls,
                               class_name == end_option::kDrawings ? on_drawings_save : std::function<void()>{}));
                         }});
    }
    return classes;
  }

  void add(NamePanelOptionsCalc name, bool disabled = false) {
    tasks.add(panel("1 " + std::string(enum_value(name)), disabled));
  }

  // The context lives only inside this method, so the parts that tests look at are copied into the
  // fixture. If the pipeline throws, the copies are skipped, while calls keeps what was recorded
  // up to the throw.
  void run() {
    EndMainProcessOptionKwargs kwargs;
    kwargs.KEY_MANAGER = &tasks;
    ManagerOptionEndMainProcessCalc manager(kwargs, doubles());
    EndMainProcessContext ctx;
    manager.all_save_result_processes(ctx);
    context_files = ctx.additional_files;
    drawings_panel = ctx.data_panel_drawings.has_value();
  }

  ManagerGoTask tasks;
  Calls calls;
  std::function<void()> on_drawings_save;
  std::vector<std::filesystem::path> context_files;
  bool drawings_panel = false;
};

// The explanatory note shows the difference between the stages: it is prepared third, by its place
// in the list, but saved last, because the note has a stage of its own.
TEST_F(EndPipeline, StagesCallTheOptionsInListOrder) {
  for (const auto name : enum_members<NamePanelOptionsCalc>()) add(name);
  test::LogCapture log;
  run();
  EXPECT_EQ(calls, (Calls{"prepare DrawingsEndMainProcess", "prepare DrawingsListEndMainProcess",
                          "prepare ExplanatoryNoteEndMainProcess", "prepare SaveIEndMainProcess",
                          "prepare BreachStorageEndMainProcess", "prepare ManagementFillTableEndMainProcess",
                          "prepare BrmEndMainProcess", "prepare BmEndMainProcess",
                          // stage 2: numbering, then the list
                          "save DrawingsEndMainProcess", "save DrawingsListEndMainProcess",
                          // stage 3 in list order, not in the order of its log line
                          "save SaveIEndMainProcess", "save BreachStorageEndMainProcess",
                          "save ManagementFillTableEndMainProcess", "save BrmEndMainProcess", "save BmEndMainProcess",
                          // stage 4; no standalone note beside the full one
                          "save ExplanatoryNoteEndMainProcess"}));
  const std::string text = log.text();
  std::size_t at = 0;
  for (const char* line : {"--- Этап 1: предварительное создание рисунков ---", "--- Этап 2: нумерация рисунков, перечень ---",
                           "--- Этап 3: Brm, BreachStorage, FillTable, SaveI ---", "--- Этап 4: пояснительная записка ---"}) {
    // The search resumes from the previous hit, so the four stage lines must appear in this order.
    // The assertion ends the test on a failed search, before npos could be used as the next start
    // position.
    at = text.find(line, at);
    ASSERT_NE(at, std::string::npos) << line;
  }
  EXPECT_TRUE(drawings_panel);
}

// With the drawings panel off, the drawings option is neither prepared nor saved, while the list
// sharing that panel is saved but not prepared.
TEST_F(EndPipeline, DisabledPanelsAndTheStandaloneNote) {
  add(NamePanelOptionsCalc::RG2_DRAWINGS, true);
  add(NamePanelOptionsCalc::BRM);
  add(NamePanelOptionsCalc::EXPLANATORY_NOTE, true);
  run();
  // The drawings list runs whatever its panel says; the BRM note stands in for the missing full note.
  EXPECT_EQ(calls, (Calls{"prepare BrmEndMainProcess", "save DrawingsListEndMainProcess", "save BrmEndMainProcess",
                          "standalone BrmEndMainProcess"}));
}

// No panel is added, so no option is made. The stages are still walked through to the fourth, and
// the lookup of the drawings panel ends in a warning instead of an error.
TEST_F(EndPipeline, NoResultPanelLogsTheStagesAndCallsNothing) {
  test::LogCapture log;
  run();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log.contains("_get_drawings_panel_data: DrawingsEndMainProcess НЕ найдена в set_options", "warning"));
  EXPECT_TRUE(log.contains("--- Этап 4: пояснительная записка ---"));
  EXPECT_FALSE(drawings_panel);
}

// Of four file panels two get through: number 2 has a path of blanks and number 3 is switched off.
// The paths of 1 and 4 keep their task order.
TEST_F(EndPipeline, AdditionalFilesInTaskOrder) {
  auto file_panel = [&](int number, const std::string& path, bool disabled) {
    tasks.add(std::make_shared<PanelTask>(
        std::to_string(number) + " " + std::string(enum_value(NamePanelCommon::LOAD_FILE_RASTR_WIN)),
        yaml::Node::mapping({{"DISABLE_PANEL", disabled}, {"PATH_FILE", path}})));
  };
  file_panel(1, "/a/сечения.sch", false);
  file_panel(2, "  ", false);
  file_panel(3, "/b/off.sch", true);
  file_panel(4, "/c/траектория.ut2", false);
  run();
  EXPECT_EQ(context_files, (std::vector<std::filesystem::path>{text::to_path("/a/сечения.sch"),
                                                               text::to_path("/c/траектория.ut2")}));
}

TEST_F(EndPipeline, StopDuringStageTwoEndsBeforeTheNextOption) {
  for (const auto name : enum_members<NamePanelOptionsCalc>()) add(name);
  std::shared_ptr<StoppableThread> thread;
  std::exception_ptr error;
  // The pipeline runs on a stoppable thread, and its exception is kept in error to be rethrown on
  // the test's thread, where the assertions are made.
  thread = std::make_shared<StoppableThread>(
      [&] {
        try {
          run();
        } catch (...) {
          error = std::current_exception();
        }
      },
      "end-pipeline");
  // The pipeline thread stops itself from inside the drawings save. The pointer is captured by
  // reference and is already assigned when start() is called.
  on_drawings_save = [&] { thread->stop(); };
  thread->start();
  thread->wait_for_completion();
  ASSERT_TRUE(error);
  EXPECT_EQ(test::error_of<MainProcessStopRequestedError>([&] { std::rethrow_exception(error); }),
            "Выполнение прервано пользователем.");
  // The drawings list would be next in stage 2; since it left no entry, the stop took effect
  // between two options of the same stage.
  EXPECT_EQ(calls.back(), "save DrawingsEndMainProcess");
}

}  // namespace
}  // namespace velto
