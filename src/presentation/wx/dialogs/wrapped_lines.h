#pragma once
// How many lines a text takes when wrapped at word boundaries (and after the separators and hyphens of a path) to a
// width in the window's font.

#include <wx/string.h>

class wxWindow;

namespace velto::gui {

// At least 1. Each line break starts a new line; a word wider than the width is broken at characters.
int count_wrapped_lines(wxWindow* window, const wxString& text, int width);

}  // namespace velto::gui
