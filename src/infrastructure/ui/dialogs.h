#pragma once
// Dialogs: the modal message boxes every layer uses, over the installed port (dialogs_port.h).
// In a process without dialogs nothing is shown: the text is logged, a question is answered No.

#include <filesystem>
#include <optional>
#include <string>

#include "infrastructure/ui/calc_finished_info.h"

namespace velto {

struct Dialogs {
  // Yes and No, No preselected; true only for Yes.
  static bool dialog_yes_no(const std::string& caption, const std::string& message);
  // Information message with OK.
  static void dialog_ok(const std::string& caption, const std::string& message);
  // Warning message with OK.
  static void dialog_ok_alert(const std::string& caption, const std::string& message);
  // Error message with OK.
  static void dialog_ok_error(const std::string& caption, const std::string& message);
  // The run-completion window.
  static void dialog_calc_finished(const std::string& message, std::optional<std::filesystem::path> results_dir,
                                   std::optional<CalcMessagesByCategory> calc_messages_by_category = std::nullopt,
                                   bool stopped = false);
  // Whether this process can show dialogs at all.
  static bool available();
};

}  // namespace velto
