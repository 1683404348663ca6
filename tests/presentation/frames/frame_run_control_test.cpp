/*
 * Checks how a module window starts, refuses, follows and ends a run. Most tests call
 * do_run_calculate_in_threads on a real frame and look at three things: the messages kept by
 * ScriptedDialogs, the progress panel, and threading_root, which stays empty as long as no run was
 * started. Cards are either inserted through the manager or pushed unbuilt into its list, as when
 * a task is opened from a file. The rest drive the progress panel directly or stop a window that
 * has no run.
 */
#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "application/services/run_guard.h"
#include "application/task/keys_task_panel.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/concurrency/process_info.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/frames/frame_app_common.h"
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/tool_bar_id.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"
#include "support/log_capture.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

class FrameRunControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new CommonAppFrame("calc");
    frame->Show();
    test::run_gui_for(30ms);
  }
  void TearDown() override {
    // A test may leave a run going, and its threads work with the frame, so they must end before
    // it is destroyed. The events handled after that deliver what the threads queued for the
    // window.
    test::run_gui_until([&] { return !frame->check_active_threads(); }, 20s);
    test::run_gui_for(50ms);
    frame->stop_autosave_timer();
    frame->Destroy();
    test::run_gui_for(30ms);
  }
  PanelTask& add(const char* name) {
    return frame->workspace().manager_tasks()->insert_task_by_class(test::test_type(name));
  }

  test::ShellBaseFolder base;
  test::GuiFirst gui;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed{dialogs};
  CommonAppFrame* frame = nullptr;
};

TEST_F(FrameRunControlTest, ASecondRunHereOrInAnotherWindowIsRefusedAndNothingStarts) {
  // The flag alone stands for a run in this window; no thread is behind it.
  frame->work_run_module = true;
  frame->do_run_calculate_in_threads();
  frame->work_run_module = false;
  {
    // Holding the guard stands for a run in another window. It is released at the end of the
    // block, so later tests can start their own.
    const RunGuard other_window_run;
    ASSERT_TRUE(other_window_run.acquired());
    frame->do_run_calculate_in_threads();
  }
  const ScriptedDialogs::Shown refusal{"Внимание!", "Выполнение уже запущено"};
  EXPECT_EQ(dialogs->shown(), (std::vector<ScriptedDialogs::Shown>{refusal, refusal}));
  // Both attempts were refused before a thread object was made.
  EXPECT_FALSE(frame->threading_root);
}

TEST_F(FrameRunControlTest, InvalidEnabledCardsAreListedOnceAndBlockTheRun) {
  add(test::REQUIRED_TEXT);
  // The disabled card is just as empty as the other two but is not checked, so the message names
  // two cards and not three.
  add(test::REQUIRED_TEXT).clic_panel_disable();
  add(test::REQUIRED_TEXT);
  frame->do_run_calculate_in_threads();
  const std::string name = test::REQUIRED_TEXT;
  EXPECT_EQ(dialogs->shown(),
            (std::vector<ScriptedDialogs::Shown>{
                {"Не заполнены обязательные поля",
                 "Заполните выделенные красным поля в панелях:\n— " + name + "\n— " + name}}));
  EXPECT_FALSE(frame->threading_root);
  EXPECT_FALSE(frame->check_active_threads());
}

// Cards opened from a file are built by their checks: the workspace is laid out once after them all,
// not once per card, and the progress panel follows the checks.
TEST_F(FrameRunControlTest, ChecksOfManyOpenedCardsLayTheWorkspaceOutOnceWithProgress) {
  constexpr std::size_t kCards = 300;
  ManagerPanels& manager = *frame->workspace().manager_tasks();
  // The cards are pushed straight into the list, past insert_task_by_class, so that they stay
  // unbuilt until something needs their fields.
  for (std::size_t i = 0; i < kCards; ++i)
    manager.tasks.push_back(test::test_type(test::REQUIRED_TEXT).make(&manager.host()));
  manager.update_view();
  // The last card lies far out of sight, so showing the view has not built it; if it is built
  // later, the checks did it.
  ASSERT_FALSE(manager.tasks.back()->built());
  const std::size_t before = manager.layouts();
  frame->do_run_calculate_in_threads();
  // A layout for each card would add 300 here; the bound leaves room for one more besides the
  // layout after the checks.
  EXPECT_LE(manager.layouts() - before, 2u);
  EXPECT_TRUE(manager.tasks.back()->built());
  ASSERT_EQ(dialogs->shown().size(), 1u);
  EXPECT_EQ(dialogs->shown()[0].caption, "Не заполнены обязательные поля");
  // The label and the gauge keep their last values when the panel is hidden, so the end of the
  // progress can still be read.
  EXPECT_EQ(from_wx(frame->progress_label->GetLabel()), "Проверка панелей задания: 300 из 300");
  EXPECT_EQ(frame->gauge->GetValue(), 100);
  EXPECT_FALSE(frame->progress_panel->IsShown()) << "hidden again after the checks";
  EXPECT_FALSE(frame->threading_root);
}

// Cards not built yet are judged by their stored values as their fields would show them: only the ones
// that fail are made, to show their marks, so the checks of thousands of cards make none that pass
// (each card made costs milliseconds).
TEST_F(FrameRunControlTest, ChecksJudgeUnbuiltCardsByTheirValuesAndMakeOnlyTheFailingOnes) {
  constexpr std::size_t kCards = 5000;
  ManagerPanels& manager = *frame->workspace().manager_tasks();
  for (std::size_t i = 0; i < kCards; ++i) {
    manager.tasks.push_back(test::test_type(test::REQUIRED_TEXT).make(&manager.host()));
    yaml::Node values = yaml::Node::mapping();
    // Everything after # is a comment, so cards 700 and 4900 hold no value although their text is
    // not empty. The other 4,998 hold "sel=1" before the comment and pass.
    values.set("VALUE", i == 700 || i == 4900 ? "  # только пояснение" : "sel=1 # выборка");
    manager.tasks.back()->apply_stored_values(values);
  }
  manager.update_view();
  // Without this the test could not tell a card made by the checks from one that was made for the
  // view.
  ASSERT_FALSE(manager.tasks[700]->built());
  const auto start = std::chrono::steady_clock::now();
  frame->do_run_calculate_in_threads();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 10.0) << "0.2 s on an idle machine";
  const std::string name = test::REQUIRED_TEXT;
  EXPECT_EQ(dialogs->shown(),
            (std::vector<ScriptedDialogs::Shown>{
                {"Не заполнены обязательные поля",
                 "Заполните выделенные красным поля в панелях:\n— " + name + "\n— " + name}}));
  for (const std::size_t failing : {std::size_t{700}, std::size_t{4900}}) {
    const PanelTask& card = *manager.tasks[failing];
    ASSERT_TRUE(card.built()) << failing;
    // The card's widgets are a list of key and window pairs, so the field is searched for by its
    // key.
    const auto field = std::find_if(card.widgets.begin(), card.widgets.end(),
                                    [](const auto& entry) { return entry.first == "VALUE"; });
    ASSERT_NE(field, card.widgets.end());
    // The tooltip is part of the mark of a failed field, so it shows that the card was made with
    // its mark and not merely made.
    EXPECT_EQ(from_wx(field->second->GetToolTipText()), "Обязательное поле") << failing;
  }
  const auto built = std::count_if(manager.tasks.begin(), manager.tasks.end(), [](const auto& card) { return card->built(); });
  // The number of cards in sight depends on the window's size, so the bound is loose, yet far
  // below the 5,000 cards of the task.
  EXPECT_LT(built, 40) << "the cards in sight and the two that fail";
  EXPECT_FALSE(manager.tasks[1000]->built());
  EXPECT_FALSE(frame->threading_root);
}

// A task whose model folder cannot exist fails in the run itself.
TEST_F(FrameRunControlTest, AFailedRunReturnsToIdleAndOffersTheDetails) {
  test::LogCapture log;
  // The error dialog is run modally and not through the scripted dialogs, so the hook closes it;
  // otherwise it would wait for a click.
  test::RuleModalHook hook([](wxDialog*, const test::SeenDialog&) { return wxID_CANCEL; });
  yaml::Node source = yaml::Node::mapping();
  source.set("SOURCE_TYPE", "FOLDER");
  // /dev/null is a device and not a folder, so nothing can exist or be created below it, whatever
  // rights the user has.
  source.set("FOLDER", "/dev/null/Модели");
  frame->workspace().source_path.set_source_path_from_task(source);
  // Every question is answered Yes: the pre-run checks let the run go, the failure shows its details.
  frame->do_run_calculate_in_threads();
  ASSERT_TRUE(frame->threading_root);
  EXPECT_EQ(frame->threading_root->name(), "MainWorkerThread");
  // Both conditions are needed: the threads may have ended while the window has not yet handled
  // their end and cleared its flag.
  ASSERT_TRUE(test::run_gui_until([&] { return !frame->check_active_threads() && !frame->work_run_module; }, 30s));
  // The details open from the window's event handling, possibly after it has become idle, so they
  // get a wait of their own.
  ASSERT_TRUE(test::run_gui_until([&] { return !hook.seen().empty(); }, 5s));
  EXPECT_FALSE(frame->progress_panel->IsShown());
  EXPECT_TRUE(frame->toolbar->IsToolEnabled(enum_value(ToolBarID::RUN).id));
  EXPECT_TRUE(frame->toolbar->IsToolEnabled(enum_value(ToolBarID::MAIN_MENU).id));
  ASSERT_FALSE(dialogs->asked().empty());
  const ScriptedDialogs::Shown last = dialogs->asked().back();
  EXPECT_EQ(last.caption, "Ошибка");
  EXPECT_TRUE(last.text.ends_with("\n\n Открыть подробную информацию?")) << last.text;
  EXPECT_EQ(hook.seen().at(0).kind, "ErrorDialog");
  // A failed run must not also be announced as finished.
  EXPECT_TRUE(dialogs->finished().empty());

  // The ended threads of the last run are forgotten by the next one.
  dialogs->push_answers({false, false, false, false, false});
  frame->do_run_calculate_in_threads();
  EXPECT_TRUE(log.contains("Обнаружены старые потоки при новом запуске"));
}

TEST_F(FrameRunControlTest, TheProgressPanelFollowsTheStatusAndSkipsWhatDidNotChange) {
  frame->prepare_progress_panel();
  test::run_gui_for(30ms);
  EXPECT_TRUE(frame->progress_panel->IsShown());
  EXPECT_EQ(frame->gauge->GetValue(), 0);

  // The first and the last stages bring their own fixed text, so an empty text is enough here; -1
  // means that there is no count.
  frame->update_progress_ui(StatusProcess::START_MAIN, "", -1);
  EXPECT_EQ(from_wx(frame->progress_label->GetLabel()), "Подготовка");
  const std::string counted = "Выполнено 1 из 4 РМ [25%]";
  frame->update_progress_ui(StatusProcess::START_MULTIPROCESS, counted, 25);
  EXPECT_EQ(frame->gauge->GetValue(), 25);
  EXPECT_EQ(from_wx(frame->progress_label->GetLabel()), counted);
  // No count yet, or no text: the panel keeps what it shows.
  frame->update_progress_ui(StatusProcess::START_MULTIPROCESS, "", 50);
  // Text and count are taken together or not at all: the new text comes without a count, so 25 and
  // the text of the first count both stay.
  frame->update_progress_ui(StatusProcess::START_MULTIPROCESS, "Выполнено 2 из 4 РМ [50%]", -1);
  EXPECT_EQ(frame->gauge->GetValue(), 25);
  EXPECT_EQ(from_wx(frame->progress_label->GetLabel()), counted);
  frame->update_progress_ui(StatusProcess::START_MULTIPROCESS, "Выполнено 2 из 4 РМ [50%]", 50);
  frame->Layout();
  test::run_gui_for(50ms);
  test::screenshot_of(frame, "module_window_progress");

  frame->update_progress_ui(StatusProcess::END_MULTIPROCESS, "", -1);
  EXPECT_EQ(from_wx(frame->progress_label->GetLabel()), "Обработка результатов");
  // The end fills the gauge although no count is given with it.
  frame->update_progress_ui(StatusProcess::END_MAIN, "", -1);
  EXPECT_EQ(frame->gauge->GetValue(), 100);
  EXPECT_EQ(from_wx(frame->progress_label->GetLabel()), "Завершение выполнения задания");
  frame->hide_progress_panel();
  EXPECT_FALSE(frame->progress_panel->IsShown());
}

// A window of the root panel that counts the repaints asked of it.
class CountedRefresh final : public wxPanel {
 public:
  explicit CountedRefresh(wxWindow* parent) : wxPanel(parent) {}
  // Refresh is virtual in wxWindow, so a repaint asked for through a base pointer is counted too.
  // It is passed on so that the window is still drawn.
  void Refresh(bool erase_background = true, const wxRect* rect = nullptr) override {
    ++count;
    wxPanel::Refresh(erase_background, rect);
  }
  int count = 0;
};

// Showing or hiding the progress panel repaints the root panel with all it holds, down to the cards,
// where the system wants it (Windows, whose native controls lose their colours in a re-layout), and
// nothing elsewhere.
TEST_F(FrameRunControlTest, AReLayoutRepaintsEveryWindowOfTheRootPanelWhereTheSystemWantsIt) {
  auto* child = new CountedRefresh(frame->root_panel);
  // This window lies inside a card, several levels below the root panel, and shows whether the
  // repaint goes deeper than direct children.
  auto* card_field = new CountedRefresh(add(test::SELECTION).panel_task);
  test::run_gui_for(30ms);
  EXPECT_EQ(frame->repaints_after_relayout, CommonAppFrame::REPAINTS_AFTER_RELAYOUT);
  for (const bool repaints : {true, false}) {
    // Setting the field by hand lets both behaviours be checked on one system, whatever its
    // default is.
    frame->repaints_after_relayout = repaints;
    // The order matters: the panel is shown first, so that hiding it really changes the layout.
    for (const auto& [when, relayout] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"shown", [&] { frame->prepare_progress_panel(); }}, {"hidden", [&] { frame->hide_progress_panel(); }}}) {
      child->count = 0;
      card_field->count = 0;
      relayout();
      // The check works both ways: with repaints on, at least one is needed, and with them off
      // even a single one fails.
      EXPECT_EQ(child->count > 0, repaints) << when;
      EXPECT_EQ(card_field->count > 0, repaints) << when;
    }
  }
}

TEST_F(FrameRunControlTest, StopWithoutARunOnlyLogs) {
  test::LogCapture log;
  frame->do_kill();
  EXPECT_TRUE(log.contains("Попытка остановить поток, но поток не запущен", "warning"));
  // With no threads to wait for the answer is true, the same as after threads that ended in time.
  EXPECT_TRUE(frame->wait_for_all_threads(0.1));
}

}  // namespace
}  // namespace velto::gui
