#pragma once
// The registry of the GUI task panel classes. Each card class is entered by an explicit
// register_panel_type call at start; ALL_PANELS is read from the registry when first needed, in the
// order of the panel-task bindings, so that it is complete whatever registered first.

#include <cstddef>
#include <string_view>
#include <vector>

#include "application/go_tasks/panel_task_pairs.h"
#include "presentation/wx/wx_mixin/panel_task/panel_type.h"

namespace velto::gui {

// Enters a panel class; a class name already present is replaced in place.
void register_panel_type(PanelType type);
// The entered class of that name, or null.
const PanelType* registered_panel_type(std::string_view class_name);
// Counts the entries made so far: what was built from ALL_PANELS is stale once it changes.
std::size_t panel_registry_generation();

// ALL_PANELS: the registered classes, joined with their panel tasks, in binding order. A class whose
// display name has no panel task raises the task registry's error.
const std::vector<const PanelType*>& ALL_PANELS();

// PANEL_TASK_PAIRS of ALL_PANELS.
const PanelTaskPairs& panel_task_pairs();

}  // namespace velto::gui
