#pragma once
// The 3-pixel line that shows where a dragged card or sidebar button would land: in the task area's
// layout just before the card at list index `index`, or after the last card past the end. Each change
// lays the task area out with painting suspended, so that the cards do not flicker.

class wxWindow;

namespace velto::gui {

class ManagerPanels;

inline constexpr int DROP_INDICATOR_HEIGHT = 3;

// The new line, or null when the manager has no task area.
wxWindow* insert_drop_indicator(ManagerPanels& manager, int index);
// Detaches and destroys the line (null: nothing to do).
void remove_drop_indicator(ManagerPanels& manager, wxWindow* line);

}  // namespace velto::gui
