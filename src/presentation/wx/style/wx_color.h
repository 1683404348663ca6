#pragma once
// Theme colours as wxWidgets colours.

#include <wx/colour.h>

#include <string_view>

namespace velto::gui {

// The colour of a theme text: six hexadecimal digits (after any "#") opaque, eight with alpha,
// anything else white.
wxColour wx_color(std::string_view text);

}  // namespace velto::gui
