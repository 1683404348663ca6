/*
 * Starts the wx application for tests, runs its event loop for a limited time, answers modal
 * dialogs from a script and takes screenshots. Waiting rests on run_gui_until, which starts the
 * application if needed and polls a condition from a timer; run_gui_for passes it a clock as the
 * condition. The modal hook guards its script and its records with one mutex.
 */
#include "gui_fixture.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "presentation/wx/app/wx_app.h"
#include "presentation/wx/wx_text.h"
#include "support/external_program.h"

namespace velto::test {

void ensure_gui() {
  // A virtual X server busy with many test processes now and then refuses a connection: ask again.
  for (int attempt = 1;; ++attempt) {
    try {
      gui::WXApp::cls_init();
      return;
    } catch (const std::exception&) {
      // The fifth failure goes to the caller unchanged, after four pauses of 300 ms.
      if (attempt == 5) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  }
}

// A condition that already holds returns without handling any event. Otherwise `done` runs on the
// GUI thread about every 10 ms, and is asked before the deadline, so success on the last tick
// still counts.
bool run_gui_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  ensure_gui();
  if (done()) return true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  wxGUIEventLoop loop;
  wxTimer timer;
  bool reached = false;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (done()) {
      reached = true;
      loop.Exit();
    } else if (std::chrono::steady_clock::now() > deadline) {
      loop.Exit();
    }
  });
  timer.Start(10);
  loop.Run();
  timer.Stop();
  return reached;
}

void run_gui_for(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  // The extra second is a backstop, so the clock condition ends the wait: 50 ms gets a limit of
  // 1050 ms.
  run_gui_until([end] { return std::chrono::steady_clock::now() >= end; }, duration + std::chrono::seconds(1));
}

ScriptedModalHook::ScriptedModalHook(std::vector<int> answers, std::function<void(wxDialog*)> while_shown)
    : answers_(std::move(answers)), while_shown_(std::move(while_shown)) {
  Register();
}

ScriptedModalHook::~ScriptedModalHook() { Unregister(); }

std::vector<SeenDialog> ScriptedModalHook::seen() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

int ScriptedModalHook::Enter(wxDialog* dialog) {
  SeenDialog seen;
  seen.caption = gui::from_wx(dialog->GetTitle());
  seen.style = dialog->GetWindowStyleFlag();
  seen.had_parent = dialog->GetParent() != nullptr;
  seen.on_gui_thread = wxThread::IsMain();
  if (auto* box = wxDynamicCast(dialog, wxMessageDialog)) {
    seen.kind = "message";
    seen.message = gui::from_wx(box->GetMessage());
    seen.caption = gui::from_wx(box->GetTitle());
    seen.style = box->GetMessageDialogStyle() | (box->GetWindowStyleFlag() & wxSTAY_ON_TOP);
  } else {
    seen.kind = gui::from_wx(dialog->GetName());
  }
  int answer = wxID_OK;
  {
    // Recording and taking an answer share one lock. With the script {wxID_NONE, wxID_CANCEL} the
    // first dialog shows, the second is cancelled and the third gets wxID_OK.
    std::lock_guard lock(mutex_);
    seen_.push_back(seen);
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.erase(answers_.begin());
    }
  }
  if (answer == wxID_NONE && while_shown_) {
    auto action = while_shown_;
    // Queued, because the modal loop has not started yet and there would be nothing to end.
    dialog->CallAfter([action, dialog] { action(dialog); });
  }
  return answer;
}

void ScriptedModalHook::Exit(wxDialog*) {}

bool pointer_of_its_own() {
  const char* own = std::getenv("VELTO_OWN_POINTER");
  return own != nullptr && *own != '\0';
}

std::string screenshot_folder() {
  // A variable that is set but empty also wins, and so turns screenshots off.
  if (const char* folder = std::getenv("VELTO_GUI_SCREENSHOT_DIR")) return folder;
#ifdef VELTO_TEST_ARTIFACTS_DIR
  return VELTO_TEST_ARTIFACTS_DIR;
#else
  return {};
#endif
}

std::string screenshot(const std::string& name) {
  const std::string folder = screenshot_folder();
  if (folder.empty()) return {};
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string file = folder + "/" + name + ".png";
  run_program({"import", "-window", "root", file}, std::chrono::seconds(20));
  return file;
}

}  // namespace velto::test
