#pragma once
// The multi-line text fields of the result cards: a styled text in a frame the user can stretch,
// registered under its key and started from the card's value.

#include <string>

class wxSizer;
class wxWindow;

namespace velto::gui {

class PanelTask;

// The text field; `expand` stretches the frame over the width.
wxWindow* add_resizable_text(PanelTask& card, wxWindow* panel, wxSizer* sizer, const std::string& key, int height,
                             const std::string& tooltip, bool expand = true);

}  // namespace velto::gui
