#pragma once
// The window the user is looking at, as the parent of a dialog: the program keeps its windows and
// hides all but one, and a dialog placed over a hidden one lands where that window last was.

class wxWindow;

namespace velto::gui {

// The application's top window when it is shown, else the active top-level window, else the first
// shown top-level window; null when none is shown.
wxWindow* shown_top_window();

}  // namespace velto::gui
