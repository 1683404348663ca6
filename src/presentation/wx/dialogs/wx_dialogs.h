#pragma once
// The Dialogs of a process with a GUI application object: the system's standard message boxes and the
// run-completion window. Each is modal, has no parent (the completion window takes the window the
// user sees, shown_window.h), stays on top, and closes the splash first. Callable from any thread: off the GUI thread
// the dialog is handed to it with CallAfter and the caller waits for the answer; the GUI thread
// itself never waits.

#include "infrastructure/ui/dialogs_port.h"

namespace velto::gui {

class WxDialogs final : public IDialogs {
 public:
  bool post_to_gui(std::function<void()> work) override;
  void show_info(const std::string& caption, const std::string& text) override;
  void show_warning(const std::string& caption, const std::string& text) override;
  void show_error(const std::string& caption, const std::string& text) override;
  bool ask_yes_no(const std::string& caption, const std::string& text) override;
  void show_calc_finished(const CalcFinishedInfo& info) override;
};

}  // namespace velto::gui
