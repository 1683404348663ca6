#pragma once
// The scrolled list both row editors keep their rows in: it grows with its rows up to 320 px and
// scrolls beyond, and every change of its height lays the card and the workspace out again.

#include <cstddef>

class wxScrolledWindow;
class wxSizer;
class wxWindow;

namespace velto::gui {

class WorkspaceHost;

inline constexpr int ROW_LIST_MAX_H = 320;
inline constexpr int ROW_LIST_SCROLL_STEP = 20;
inline constexpr int ROW_GAP = 4;

// A vertically scrolling list in PANEL_DEFAULT with a vertical layout, added to the card's layout.
wxScrolledWindow* make_row_list(wxWindow* panel, wxSizer* sizer);
// Fits the list to its rows (the first row's best height plus 4 px each, plus 8 px, within one row
// and 320 px), then lays out the card and the workspace.
void relayout_row_list(wxScrolledWindow* list, wxWindow* first_row, std::size_t rows, WorkspaceHost* app);

}  // namespace velto::gui
