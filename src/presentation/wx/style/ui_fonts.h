#pragma once
// The six fonts of the program, each a copy of the system's default GUI font with its own size and
// weight.

#include <wx/font.h>

#ifdef small  // a macro of the Windows headers
#undef small
#endif

namespace velto::gui {

struct UIFonts {
  // The system GUI font at `size` points, bold or normal; the family changes only when one is given.
  static wxFont get_font(int size, bool bold = false, wxFontFamily family = wxFONTFAMILY_DEFAULT);

  static wxFont title() { return get_font(18, true); }
  static wxFont heading() { return get_font(14, true); }
  static wxFont body_heading() { return get_font(12); }
  static wxFont body() { return get_font(10); }
  static wxFont small() { return get_font(9); }
  static wxFont button() { return get_font(10, true); }
};

}  // namespace velto::gui
