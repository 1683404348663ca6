#pragma once
// The GUI application object of the test process (made once, on the main thread, which becomes the
// GUI thread), an event loop run until a condition holds, and a modal-dialog hook that answers
// dialogs in place of the user and records what they were.

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velto::test {

// Creates the application object on first use.
void ensure_gui();

// A fixture's first member: the application object exists before the dialogs the fixture installs,
// since making it installs the real dialogs over whatever was there.
struct GuiFirst {
  GuiFirst() { ensure_gui(); }
};

// Runs the GUI event loop until `done` answers true (true) or the time runs out (false).
bool run_gui_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs the GUI event loop for a while.
void run_gui_for(std::chrono::milliseconds duration);

struct SeenDialog {
  std::string kind;     // "message" or the dialog's window name
  std::string caption;  // the title
  std::string message;  // a message box's text
  long style = 0;
  bool had_parent = false;
  bool on_gui_thread = false;
};

// While registered, answers every modal dialog with the next scripted id (wxID_OK once the script
// runs out). An answer of wxID_NONE lets the dialog show; `while_shown` then runs inside its modal
// loop (it must end the dialog).
class ScriptedModalHook final : public wxModalDialogHook {
 public:
  explicit ScriptedModalHook(std::vector<int> answers = {}, std::function<void(wxDialog*)> while_shown = {});
  ~ScriptedModalHook() override;

  std::vector<SeenDialog> seen() const;

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;

 private:
  mutable std::mutex mutex_;
  std::vector<int> answers_;
  std::function<void(wxDialog*)> while_shown_;
  std::vector<SeenDialog> seen_;
};

// Saves a picture of the whole virtual screen as `name`.png into the screenshot folder: the one named
// by the environment variable VELTO_GUI_SCREENSHOT_DIR, else the build tree's test-artifacts. Answers
// the file written.
std::string screenshot(const std::string& name);
// The folder of the screenshots, or empty.
std::string screenshot_folder();

// Whether this process has the X server's pointer to itself (VELTO_OWN_POINTER, set by the CTest that runs
// the pointer-driven tests on a display of their own): in the shared suite another test's window may be
// under the simulated pointer, so such tests skip there.
bool pointer_of_its_own();

}  // namespace velto::test
