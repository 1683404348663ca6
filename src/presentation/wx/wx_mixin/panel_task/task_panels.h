#pragma once
// Enters the task panel classes of the cards into the panel registry; called once at start, before
// ALL_PANELS is first read.

namespace velto::gui {

void register_task_panels();

}  // namespace velto::gui
