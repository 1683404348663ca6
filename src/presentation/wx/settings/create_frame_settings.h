#pragma once
// The keeper of the one settings window of the process.

#include <string>

namespace velto::gui {

class SettingsFrame;

class SettingsManager {
 public:
  SettingsManager() = delete;

  // Opens the settings window on a partition ("general", "calc", "tkz", ...), or switches the open one
  // to it; `show` shows and raises it. Answers the window. GUI thread.
  static SettingsFrame* run_settings(const std::string& initial_tab_key = "general", bool show = true);
  // Closes the open settings window; nothing when none is open.
  static void close_settings();
  // The settings window while it exists, else null.
  static SettingsFrame* set_frame();
};

}  // namespace velto::gui
