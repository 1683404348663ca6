#pragma once
// Borders of the fields on a task panel's card, in pixels.

namespace velto::gui {

// Around a field and between the fields of one row.
inline constexpr int BORDER = 2;
// Before a field's caption.
inline constexpr int LABEL_BORDER = 7;

}  // namespace velto::gui
