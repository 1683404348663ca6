#pragma once
// Enters the task panel classes of the cards into the panel registry; called once at start, before
// ALL_PANELS is first read.

#include <vector>

#include "presentation/wx/wx_mixin/panel_task/panel_type.h"

namespace velto::gui {

void register_task_panels();
// Every card class of the program, in registration order.
std::vector<PanelType> task_panel_types();

// The cards of the conversion, note, workbook, file, balance, drawings and map panels.
std::vector<PanelType> more_task_panel_types();

}  // namespace velto::gui
