#pragma once
// The program's own icon: on Windows the icon group "velto" of the executable's resources (every size
// the system may ask for), elsewhere the picture of the icons folder. A window with an icon of its own
// (a module window's) keeps it.

#include <wx/iconbndl.h>

class wxTopLevelWindow;

namespace velto::gui {

// Empty when the program's icon cannot be had.
wxIconBundle program_icons();

// Gives `window` the program's icon unless it already shows one.
void give_program_icon(wxTopLevelWindow* window);

}  // namespace velto::gui
