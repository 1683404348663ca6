/*
 * Checks which questions closing a window asks and what each answer leads to. Two fake frames, a
 * main and a module window, share one FrameDict, so closing either one takes both into account.
 * Their run and unsaved state are plain fields set by the test, and the answers to the questions
 * are queued in ScriptedDialogs beforehand. Destruction is finished by the event loop, so closed()
 * handles events before it reads the flags.
 */
#include <gtest/gtest.h>

#include "infrastructure/config/process_config.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/wx/frames/frame_common.h"
#include "presentation/shell_fixture.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

// A window whose run and task state the test sets.
class FakeFrame final : public FrameCommon {
 public:
  explicit FakeFrame(NameFrame key)
      : FrameCommon(std::string(enum_value(key)), "", "окно", wxSize(200, 100), wxDEFAULT_FRAME_STYLE) {
    // Destroy events of child windows also travel up to the frame, so only the frame's own event
    // sets the flag. The flag is shared and not a plain field because it is read after the frame
    // is gone.
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
      if (event.GetEventObject() == this) *destroyed = true;
      event.Skip();
    });
  }

  bool check_active_threads() const override { return running; }
  void stop_run() override {
    ++stops;
    if (threads_end_on_stop) running = false;
  }
  // Answers at once instead of waiting, so a run that does not end costs the test no time.
  bool wait_for_all_threads(double) override { return !running; }
  bool is_dirty() const override { return dirty; }
  bool confirm_discard_changes() override { return discard; }
  void remove_autosave() override { ++autosaves_removed; }

  bool running = false;
  bool threads_end_on_stop = true;
  bool dirty = false;
  bool discard = true;
  int stops = 0;
  int autosaves_removed = 0;
  std::shared_ptr<bool> destroyed = std::make_shared<bool>(false);
};

class FrameCloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main = new FakeFrame(NameFrame::MAIN);
    module = new FakeFrame(NameFrame::CALC);
    auto dict = std::make_shared<FrameDict>();
    dict->add(NameFrame::MAIN, main);
    dict->add(NameFrame::CALC, module);
    main->init_bind(dict);
    module->init_bind(dict);
    main_destroyed = main->destroyed;
    module_destroyed = module->destroyed;
  }
  void TearDown() override {
    // Deletions still pending are finished first; only then do the flags tell which frames are
    // left to destroy.
    test::run_gui_for(20ms);
    if (!*main_destroyed) main->Destroy();
    if (!*module_destroyed) module->Destroy();
    test::run_gui_for(20ms);
  }
  bool closed() {
    test::run_gui_for(20ms);
    return *main_destroyed && *module_destroyed;
  }
  std::vector<std::string> questions() const {
    std::vector<std::string> texts;
    for (const auto& asked : dialogs->asked()) texts.push_back(asked.text);
    return texts;
  }

  test::GuiFirst gui;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>(true, false);
  InstalledDialogs installed{dialogs};
  FakeFrame* main = nullptr;
  FakeFrame* module = nullptr;
  std::shared_ptr<bool> main_destroyed;
  std::shared_ptr<bool> module_destroyed;
};

TEST_F(FrameCloseTest, IdleWindowAsksToCloseTheApplication) {
  // A refusal vetoes the close, so Close() returns false and both windows stay.
  dialogs->push_answers({false});
  EXPECT_FALSE(main->Close());
  EXPECT_FALSE(closed());
  dialogs->push_answers({true});
  main->Close();
  EXPECT_TRUE(closed());
  EXPECT_EQ(questions(), (std::vector<std::string>{"Закрыть приложение?", "Закрыть приложение?"}));
  EXPECT_EQ(dialogs->asked()[0].caption, APP.name);
  EXPECT_EQ(main->autosaves_removed, 1);
}

TEST_F(FrameCloseTest, UnsavedChangesAskTheirOwnQuestionOnly) {
  module->dirty = true;
  // The frame's own question is answered by this field and never reaches the scripted dialogs, so
  // the empty list at the end proves that the general closing question was not asked as well.
  module->discard = false;
  EXPECT_FALSE(module->Close());
  EXPECT_FALSE(closed());
  module->discard = true;
  module->Close();
  EXPECT_TRUE(closed());
  EXPECT_TRUE(questions().empty());
}

// A run in another window is asked about and stopped before any window is destroyed.
TEST_F(FrameCloseTest, RunInAnotherWindowIsAskedAboutAndStopped) {
  module->running = true;
  dialogs->push_answers({false});
  EXPECT_FALSE(main->Close());
  EXPECT_EQ(module->stops, 0);
  EXPECT_FALSE(closed());

  // The first answer agrees to stop the run, the second to close the application. With the refused
  // attempt above that makes three questions in all.
  dialogs->push_answers({true, true});
  main->Close();
  EXPECT_EQ(module->stops, 1);
  EXPECT_TRUE(closed());
  EXPECT_EQ(questions(), (std::vector<std::string>{FrameCommon::QUESTION_STOP_RUN, FrameCommon::QUESTION_STOP_RUN,
                                                   "Закрыть приложение?"}));
  // A busy close keeps the autosave file.
  EXPECT_EQ(main->autosaves_removed, 0);
}

TEST_F(FrameCloseTest, ThreadsThatDoNotEndOfferAForcedClose) {
  module->running = true;
  module->threads_end_on_stop = false;
  // Yes to stopping, No to the forced close: the run goes on after the stop, so the window must
  // stay. The second attempt answers Yes to both and closes although the run has not ended.
  dialogs->push_answers({true, false});
  EXPECT_FALSE(module->Close());
  EXPECT_FALSE(closed());
  EXPECT_EQ(questions().back(), FrameCommon::QUESTION_FORCE_CLOSE);
  dialogs->push_answers({true, true});
  module->Close();
  EXPECT_TRUE(closed());
}

}  // namespace
}  // namespace velto::gui
