#pragma once
// Checks of one panel's content that its own field checks cannot see: a panel that would do
// nothing as configured, or a drawing panel that needs Inkscape without an Inkscape path. A failed
// check asks whether to run anyway.

#include <functional>
#include <string>
#include <vector>

#include "application/checks/checked_task.h"

namespace velto {

inline constexpr const char* TITLE_CHECK_PANEL = "Ошибка содержания панели";

struct CheckPanel {
  std::string name;  // the panel type it applies to
  std::string msg;   // the finding; empty when the test gives its own text
  // The test: empty text when the panel passes, else the text of the finding.
  std::function<std::string(const CheckedPanel&)> verify_loc;

  // True when the panel passes, is disabled, or the user answers Yes to the finding.
  bool verify(const CheckedPanel& panel) const;
};

// In the order in which they run on a panel.
const std::vector<CheckPanel>& ALL_CLASS_CHECK_PANEL();

}  // namespace velto
