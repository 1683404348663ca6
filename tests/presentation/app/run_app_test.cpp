// The program as the user meets it: start-up on a fresh base folder, the first-start agreement, the
// main window, every module window from its button and from "Переход", a test task opened from
// "Тестовые задания", the about window, and the exit through the close question.
#include "presentation/wx/app/run_app.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>

#include "infrastructure/config/module_config.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/splash/splash.h"
#include "presentation/wx/dialogs/frame_about_program.h"
#include "presentation/wx/dialogs/frame_license_dialog.h"
#include "presentation/wx/frames/frame_main.h"
#include "presentation/wx/frames/module_frames.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/wx_text.h"
#include "presentation/shell_fixture.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

// Finds a live top-level window by name. Windows already marked for deletion are skipped, because
// wxWidgets destroys them later and they may still be in the list. The result is null when no name
// matches or when the first match is of another class.
template <class Kind>
Kind* top_window(const char* name) {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetName() == name && !window->IsBeingDeleted()) return dynamic_cast<Kind*>(window);
  return nullptr;
}

// Compares both the bare label and the raw one, so a caller may pass the text with its
// accelerator, such as "Главное меню\tCtrl+M", or without it.
wxMenuItem* entry(wxMenu* menu, const std::string& label) {
  for (wxMenuItem* item : menu->GetMenuItems())
    if (from_wx(item->GetItemLabelText()) == label || from_wx(item->GetItemLabel()) == label) return item;
  return nullptr;
}

// Sends the menu event straight to the menu without popping it up. The handlers have run by the
// time this returns, so callers can check the result at once.
void choose_item(wxMenu* menu, wxMenuItem* item) {
  wxCommandEvent event(wxEVT_MENU, item->GetId());
  event.SetEventObject(menu);
  menu->ProcessEvent(event);
}

// Steps run one after another from a timer inside the program's event loop; a step answers true
// when it is done. A watchdog ends the program when the script stalls.
class Script {
 public:
  using Step = std::function<bool()>;
  void then(Step step) { steps_.push_back(std::move(step)); }
  // Timer events need a running event loop, so the script can be started before run_app and its
  // steps begin once the program's loop turns.
  void start() {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
    started_ = std::chrono::steady_clock::now();
    timer_.Start(50);
  }
  bool finished() const { return next_ == steps_.size(); }
  std::size_t reached() const { return next_; }

 private:
  void tick() {
    // A step may open a modal dialog, whose nested loop keeps delivering timer events. Without
    // this guard the same step would start again inside itself, as next_ has not moved yet.
    if (busy_) return;
    if (std::chrono::steady_clock::now() - started_ > 90s) {
      timer_.Stop();
      // With its windows gone the program's loop can end, so run_app returns and the test reports
      // the step that was reached.
      for (wxWindow* window : wxTopLevelWindows) window->Destroy();
      return;
    }
    if (finished()) {
      timer_.Stop();
      return;
    }
    busy_ = true;
    // A step that answers false is called again on the next tick. That is how steps wait for a
    // window without blocking the loop, and why such a step must tolerate being repeated.
    if (steps_[next_]()) ++next_;
    busy_ = false;
  }

  std::vector<Step> steps_;
  // Index of the step to run next; it equals the number of steps completed.
  std::size_t next_ = 0;
  bool busy_ = false;
  wxTimer timer_;
  std::chrono::steady_clock::time_point started_;
};

// Queues the whole walk first, then lets run_app block until the last step closes the program.
// Steps run while run_app is on the stack, so they record problems in failures, which are reported
// after it returns.
TEST(RunApp, FirstStartThroughEveryWindowToTheExit) {
  test::ensure_gui();
  test::ShellBaseFolder base;
  ASSERT_FALSE(std::filesystem::exists(base.path() / "settings.yaml"));

  test::RuleModalHook hook([](wxDialog* dialog, const test::SeenDialog& seen) {
    if (seen.kind == "LicenseDialog") {
      auto* license = static_cast<LicenseDialog*>(dialog);
      // The click is queued because the dialog is not yet running its modal loop here; wxID_NONE
      // then lets it open for real and receive the click.
      dialog->CallAfter([license] { test::click_window(license->agree_button); });
      return static_cast<int>(wxID_NONE);
    }
    if (seen.message == "Закрыть приложение?") return static_cast<int>(wxID_YES);
    return static_cast<int>(wxID_OK);
  });

  std::vector<std::string> shots;
  std::vector<std::string> failures;
  // Answers true even for a failed check, so that one wrong window is recorded and the walk goes
  // on instead of repeating the step until the watchdog fires.
  const auto check = [&failures](bool ok, const std::string& what) {
    if (!ok) failures.push_back(what);
    return true;
  };
  MainFrame* main = nullptr;
  const char* const modules[] = {"edit", "calc", "tkz", "other"};
  // Parallel to modules: the same index gives the button and the name of the window it opens.
  const Buttons buttons[] = {Buttons::EDIT, Buttons::CALC, Buttons::TKZ, Buttons::OTHER};

  Script script;
  script.then([&] {
    main = top_window<MainFrame>("main_frame");
    // Waits for the splash to go as well, since the main window may be shown while the splash is
    // still up.
    return main != nullptr && main->IsShown() && current_splash() == nullptr;
  });
  script.then([&] {
    shots.push_back(test::screenshot_of(main, "main_window"));
    return true;
  });
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value because the step runs long after this loop has ended; the
    // other captures refer to locals that outlive run_app.
    script.then([&, i] {
      test::click_window(main->button_widgets[buttons[i]]);
      auto* module = top_window<CommonAppFrame>(modules[i]);
      check(module != nullptr && module->IsShown() && !main->IsShown(), std::string("button opens ") + modules[i]);
      if (module != nullptr) module->do_main_menu();
      return check(main->IsShown(), std::string("back from ") + modules[i]);
    });
  }
  script.then([&] {
    // Through "Переход" of the edit window: calc, tkz, other, and back to the main window.
    auto* from = top_window<CommonAppFrame>("edit");
    // The edit window was looked up before this click: returning to the main menu in the earlier
    // step hid it without destroying it.
    test::click_window(main->button_widgets[Buttons::EDIT]);
    for (const char* target : {"calc", "tkz", "other"}) {
      auto menu = from->build_menu("Переход");
      const std::string label(ALL_MODULES.at(target).name);
      wxMenuItem* item = nullptr;
      for (wxMenuItem* candidate : menu->GetMenuItems())
        if (from_wx(candidate->GetItemLabelText()).rfind(label, 0) == 0) item = candidate;
      // When the entry is missing, from stays the same window and the next target is tried from
      // there.
      if (!check(item != nullptr, std::string("Переход lists ") + target)) continue;
      choose_item(menu.get(), item);
      auto* shown = top_window<CommonAppFrame>(target);
      check(shown->IsShown() && !from->IsShown(), std::string("Переход opens ") + target);
      from = shown;
    }
    auto menu = from->build_menu("Переход");
    choose_item(menu.get(), entry(menu.get(), "Главное меню\tCtrl+M"));
    return check(main->IsShown() && !from->IsShown(), "Переход back to the main window");
  });
  // Shared by the following steps, which use the window this first one finds; it has to live
  // outside the lambdas.
  CommonAppFrame* calc = nullptr;
  script.then([&] {
    test::click_window(main->button_widgets[Buttons::CALC]);
    calc = top_window<CommonAppFrame>("calc");
    auto menu = calc->build_menu("Файл");
    wxMenuItem* tests = entry(menu.get(), "Тестовые задания");
    if (!check(tests != nullptr && tests->IsSubMenu(), "Тестовые задания")) return true;
    wxMenuItem* task = entry(tests->GetSubMenu(), "1. Тестовое задание.calc");
    if (!check(task != nullptr, "the calc test task is listed")) return true;
    choose_item(tests->GetSubMenu(), task);
    check(calc->task() != nullptr, "the test task opened");
    check(from_wx(calc->GetStatusBar()->GetStatusText()).find("Тестовое задание.calc") != std::string::npos,
          "the status bar shows the task file");
    return true;
  });
  script.then([&] {
    shots.push_back(test::screenshot_of(calc, "module_window"));
    calc->do_main_menu();
    return true;
  });
  script.then([&] {
    test::click_window(main->button_widgets[Buttons::ABOUT]);
    // Until the about window exists this answers false, and each further tick clicks the button
    // again.
    return BuilderAboutProgram::about_frame() != nullptr;
  });
  script.then([&] {
    shots.push_back(test::screenshot_of(BuilderAboutProgram::about_frame(), "about_window"));
    // The recent link of the opened task is there when the main window comes back.
    check(main->recent_paths().size() == 1, "the opened task is a recent link");
    return true;
  });
  script.then([&] {
    // Closing a module window ends everything after "Закрыть приложение?".
    calc->Close();
    return true;
  });

  // Must come before run_app, which does not return until the program has ended.
  script.start();
  char name[] = "velto";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(run_app(1, argv), 0);

  EXPECT_TRUE(script.finished()) << "stopped at step " << script.reached();
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  EXPECT_TRUE(std::filesystem::exists(base.path() / "settings.yaml"));
  ASSERT_FALSE(hook.seen().empty());
  EXPECT_EQ(hook.seen().front().kind, "LicenseDialog");
  EXPECT_TRUE(hook.saw(APP.name, "Закрыть приложение?"));
  // Off Windows the first start only says that the copies are skipped.
  EXPECT_TRUE(hook.saw("Первый запуск"));
  EXPECT_FALSE(hook.saw("Ограничение COM"));
  EXPECT_FALSE(hook.saw("Критическая ошибка"));
  EXPECT_EQ(top_window<wxFrame>("main_frame"), nullptr);
  EXPECT_EQ(BuilderAboutProgram::about_frame(), nullptr);
  for (const std::string& shot : shots)
    if (!shot.empty()) std::printf("screenshot: %s\n", shot.c_str());
}

// Writes the user settings and the process configuration beforehand, so the start finds them and
// neither the agreement nor the first-start message may appear.
TEST(RunApp, SecondStartGoesStraightToTheMainWindow) {
  test::ensure_gui();
  test::ShellBaseFolder base;
  USER.save();
  build_process_config();
  test::RuleModalHook hook([](wxDialog*, const test::SeenDialog& seen) {
    return static_cast<int>(seen.message == "Закрыть приложение?" ? wxID_YES : wxID_OK);
  });
  Script script;
  script.then([] {
    auto* main = top_window<MainFrame>("main_frame");
    // Answers false until the main window is visible, so Close is not sent during start-up.
    if (main == nullptr || !main->IsShown()) return false;
    main->Close();
    return true;
  });
  script.start();
  char name[] = "velto";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(run_app(1, argv), 0);
  EXPECT_TRUE(script.finished());
  EXPECT_FALSE(hook.saw("Лицензионное соглашение"));
  EXPECT_FALSE(hook.saw("Первый запуск"));
  EXPECT_TRUE(hook.saw(APP.name, "Закрыть приложение?"));
}

// Needs no Script: after the refusal run_app ends by itself, with exit code 0, before a main
// window or settings.yaml exists.
TEST(RunApp, RefusedAgreementWritesNothing) {
  test::ensure_gui();
  test::ShellBaseFolder base(false);
  test::RuleModalHook hook([](wxDialog* dialog, const test::SeenDialog& seen) {
    if (seen.kind != "LicenseDialog") return static_cast<int>(wxID_OK);
    auto* license = static_cast<LicenseDialog*>(dialog);
    dialog->CallAfter([license] { test::click_window(license->disagree_button); });
    return static_cast<int>(wxID_NONE);
  });
  char name[] = "velto";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(run_app(1, argv), 0);
  EXPECT_FALSE(std::filesystem::exists(base.path() / "settings.yaml"));
  EXPECT_TRUE(hook.saw("Отказ"));
  EXPECT_FALSE(hook.saw("Первый запуск"));
  EXPECT_EQ(top_window<wxFrame>("main_frame"), nullptr);
}

}  // namespace
}  // namespace velto::gui
