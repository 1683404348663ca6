#pragma once
// The GUI panel classes as the panel-task registry sees them, and PANEL_TASK_PAIRS joined from them.

#include <vector>

#include "application/go_tasks/panel_task_pairs.h"

namespace velto::gui {

// Every task panel class of the GUI with its display name, in registry order.
std::vector<PanelClass> gui_panel_classes();

// PANEL_TASK_PAIRS: the panel classes joined with GO_TASKS on first use; a panel without its task
// raises the registry's RuntimeError.
const PanelTaskPairs& panel_task_pairs();

// ALL_PANELS: the panel classes of PANEL_TASK_PAIRS in its order.
std::vector<PanelClass> all_panels();

}  // namespace velto::gui
