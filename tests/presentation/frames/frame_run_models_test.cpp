// A module window running its task over copies of the four sample models in child processes: the progress
// panel counts the models, the completion window follows, and "Отмена" stops a run.

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <set>

#include "application/task/task_all.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/process_info.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/frames/frame_app_common.h"
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;
namespace stdfs = std::filesystem;

class FrameRunModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    const stdfs::path samples = test::source_root() / "help" / "test_rm";
    // Three copies of each sample: the progress is read every half second, so the models' phase must
    // last longer than that even on a fast machine.
    for (const char* stem : {"Зимний максимум 2026 (минус 25°C)", "Зимний минимум 2026 (минус 25°C)",
                             "Летний максимум 2026 (25°C)", "Летний минимум 2026 (25°C)"}) {
      const stdfs::path name = text::to_path(std::string(stem) + ".rg2");
      for (const char* copy : {"", " вариант 2", " вариант 3"})
        stdfs::copy_file(samples / name, models.path() / text::to_path(std::string(stem) + copy + ".rg2"));
    }
    USER.common.path_pattern_rg2 = test::rastr_template("rg2");
    USER.common.load_same_name_files = false;
    USER.general.max_processors = 1;
    frame = new CommonAppFrame("edit");
    frame->Show();
    yaml::Node source = yaml::Node::mapping();
    source.set("SOURCE_TYPE", "FOLDER_ALL");
    source.set("FOLDER_ALL", text::path_text(models.path()));
    frame->_set_all_task_in_frame(TaskService::create("edit", source, yaml::Node::mapping()));
    PanelTask& card = frame->workspace().manager_tasks()->insert_task_by_class(test::test_type(test::REQUIRED_TEXT));
    for (const auto& [key, widget] : card.widgets)
      if (key == "VALUE") static_cast<wxTextCtrl*>(widget)->SetValue(to_wx("изменить [5: pn=111]"));
    test::run_gui_for(30ms);
  }
  void TearDown() override {
    test::run_gui_until([&] { return !frame->check_active_threads(); }, 30s);
    test::run_gui_for(50ms);
    frame->stop_autosave_timer();
    frame->Destroy();
    test::run_gui_for(30ms);
  }
  // Runs the event loop until the run has ended and its outcome was shown; the progress texts seen.
  std::set<std::string> wait_for_the_outcome() {
    std::set<std::string> labels;
    const bool ended = test::run_gui_until(
        [&] {
          labels.insert(from_wx(frame->progress_label->GetLabel()));
          return !frame->check_active_threads() && !frame->work_run_module && !dialogs->finished().empty();
        },
        90s);
    EXPECT_TRUE(ended);
    return labels;
  }

  test::ShellBaseFolder base;
  test::GuiFirst gui;
  test::TempDir models{"velto-models"};
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed{dialogs};
  // The stop question takes `stop_answer`; a failed run would open the error details: they are closed unseen.
  int stop_answer = wxID_CANCEL;
  test::RuleModalHook hook{[this](wxDialog*, const test::SeenDialog& seen) {
    return seen.message == CommonAppFrame::QUESTION_STOP ? stop_answer : static_cast<int>(wxID_CANCEL);
  }};
  CommonAppFrame* frame = nullptr;
};

TEST_F(FrameRunModelsTest, ARunCountsTheModelsThenShowsTheCompletionWindow) {
  ProcessInfo::set_status(StatusProcess::END_MAIN);  // as an earlier run leaves it
  frame->do_run_calculate_in_threads();
  ASSERT_TRUE(frame->threading_root);
  const std::set<std::string> labels = wait_for_the_outcome();
  // A busy machine may show several progress texts between two polls: the last count shown is kept too.
  bool counted = false;
  const auto is_count = [](const std::string& label) {
    return label.rfind("Выполнено ", 0) == 0 && label.find(" из 12 РМ [") != std::string::npos;
  };
  for (const std::string& label : labels) counted = counted || is_count(label);
  EXPECT_TRUE(counted || is_count(frame->last_model_progress()))
      << "progress texts: " << ::testing::PrintToString(labels) << ", last count: " << frame->last_model_progress();
  ASSERT_EQ(dialogs->finished().size(), 1u) << "progress texts: " << ::testing::PrintToString(labels);
  const CalcFinishedInfo shown = dialogs->finished()[0];
  EXPECT_EQ(shown.message.rfind("Затрачено ", 0), 0u) << shown.message;
  EXPECT_TRUE(shown.results_dir && stdfs::is_directory(*shown.results_dir)) << shown.message;
  EXPECT_FALSE(frame->progress_panel->IsShown());
}

// The window does not wait for the worker: the panel says the run is stopping until the worker has
// ended, and the completion window then says the run was stopped.
TEST_F(FrameRunModelsTest, CancelAnsweredYesStopsTheRunWithoutWaitingForIt) {
  frame->do_run_calculate_in_threads();
  ASSERT_TRUE(test::run_gui_until([&] { return frame->work_run_module && frame->progress_panel->IsShown(); }, 10s));
  stop_answer = wxID_YES;
  const auto asked_at = std::chrono::steady_clock::now();
  frame->do_kill_asking();
  EXPECT_LT(std::chrono::steady_clock::now() - asked_at, 1s);
  EXPECT_TRUE(hook.saw("Внимание!", "Остановить выполнение задания?"));
  EXPECT_TRUE(frame->progress_panel->IsShown());
  EXPECT_EQ(from_wx(frame->progress_label->GetLabel()), CommonAppFrame::LABEL_STOPPING);
  frame->Layout();
  test::run_gui_for(50ms);
  test::screenshot_of(frame, "module_window_stopping");
  wait_for_the_outcome();
  ASSERT_EQ(dialogs->finished().size(), 1u);
  EXPECT_EQ(dialogs->finished()[0].message, "Выполнение прервано пользователем.");
  EXPECT_TRUE(dialogs->finished()[0].stopped);
  EXPECT_STREQ(dialogs->finished()[0].title(), "Расчет прерван");
  EXPECT_FALSE(frame->progress_panel->IsShown());
}

// A question still open when the run ends is closed: its "Да" would stop nothing.
TEST_F(FrameRunModelsTest, AStopQuestionOpenWhenTheRunEndsIsClosed) {
  frame->do_run_calculate_in_threads();
  ASSERT_TRUE(test::run_gui_until([&] { return frame->work_run_module && frame->progress_panel->IsShown(); }, 10s));
  stop_answer = wxID_NONE;  // the question shows and waits
  frame->do_kill_asking();
  EXPECT_EQ(frame->stop_question(), nullptr);
  EXPECT_FALSE(frame->work_run_module);
  wait_for_the_outcome();
  ASSERT_EQ(dialogs->finished().size(), 1u);
  EXPECT_FALSE(dialogs->finished()[0].stopped);
  EXPECT_EQ(dialogs->finished()[0].message.rfind("Затрачено ", 0), 0u) << dialogs->finished()[0].message;
}

}  // namespace
}  // namespace velto::gui
