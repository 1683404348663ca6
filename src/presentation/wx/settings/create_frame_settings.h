#pragma once
// The keeper of the one settings window of the process. The window's partitions plug in here; until
// then it is an empty frame that opens on the partition it is asked for.

#include <string>

class wxFrame;

namespace velto::gui {

class SettingsManager {
 public:
  SettingsManager() = delete;

  // Opens the settings window on a partition ("general", "calc", "tkz", ...), or raises the one that
  // is open. GUI thread.
  static void run_settings(const std::string& partition = "general");
  // Closes the open settings window; nothing when none is open.
  static void close_settings();
  // The settings window while it exists, else null.
  static wxFrame* set_frame();
  // The partition the window was last asked to show.
  static const std::string& current_partition();
};

}  // namespace velto::gui
