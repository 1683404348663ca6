#pragma once
// The port through which code below the GUI reaches the user. The GUI installs its implementation
// at start; a child process of the pool installs one that forwards to the parent; tests and headless
// runs install a scripted one. With nothing installed the process has no GUI: nothing is shown.
// Callers normally go through the Dialogs operations (infrastructure/ui/dialogs.h).

#include <functional>
#include <memory>
#include <string>

#include "infrastructure/ui/calc_finished_info.h"

namespace velto {

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // Hands `work` to the GUI thread to run later; false when this process has no GUI application object.
  virtual bool post_to_gui(std::function<void()> work) = 0;
  // Information box; returns when the user has closed it. Callable from any thread.
  virtual void show_info(const std::string& caption, const std::string& text) = 0;
  // Warning box; returns when the user has closed it. Callable from any thread.
  virtual void show_warning(const std::string& caption, const std::string& text) = 0;
  // Error box; returns when the user has closed it. Callable from any thread.
  virtual void show_error(const std::string& caption, const std::string& text) = 0;
  // Yes/no question, No preselected; true for yes. Callable from any thread.
  virtual bool ask_yes_no(const std::string& caption, const std::string& text) = 0;
  // The run-completion window; returns when it is closed. Callable from any thread.
  virtual void show_calc_finished(const CalcFinishedInfo& info) = 0;
};

namespace dialogs {
// Installs the process's dialogs (null removes them).
void install(std::shared_ptr<IDialogs> dialogs);
// The installed dialogs, or null.
std::shared_ptr<IDialogs> installed();
}  // namespace dialogs

// Installs dialogs for a scope and puts the previous ones back at its end.
class InstalledDialogs {
 public:
  explicit InstalledDialogs(std::shared_ptr<IDialogs> dialogs) : previous_(dialogs::installed()) {
    dialogs::install(std::move(dialogs));
  }
  ~InstalledDialogs() { dialogs::install(std::move(previous_)); }
  InstalledDialogs(const InstalledDialogs&) = delete;
  InstalledDialogs& operator=(const InstalledDialogs&) = delete;

 private:
  std::shared_ptr<IDialogs> previous_;
};

}  // namespace velto
