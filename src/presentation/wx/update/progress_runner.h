#pragma once
// A long update step (download, installation) on a thread of its own behind a progress window with
// Cancel; the GUI thread polls it every 100 ms and stays responsive.

#include <functional>
#include <optional>
#include <string>

#include "infrastructure/update/update_installer.h"

class wxWindow;

namespace velto::gui {

struct ProgressOutcome {
  bool success = false;
  bool cancelled = false;                // the user pressed Cancel
  std::optional<std::string> error;      // the worker's error text, when it raised one
};

using UpdateWorker = std::function<bool(const update::StatusCallback&, const update::CancelTest&)>;

// GUI thread.
ProgressOutcome run_update_with_progress(wxWindow* parent, const std::string& title, const UpdateWorker& worker);

// The English time labels of a progress window in Russian.
void localize_progress_time_labels(wxWindow* window);

}  // namespace velto::gui
