/*
 * Derives fonts from the system's GUI font; wxFont unshares its data before a change, so the
 * system font stays untouched.
 */
#include "presentation/wx/style/ui_fonts.h"

#include <wx/settings.h>

namespace velto::gui {

wxFont UIFonts::get_font(int size, bool bold, wxFontFamily family) {
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.SetPointSize(size);
  font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  if (family != wxFONTFAMILY_DEFAULT) font.SetFamily(family);
  return font;
}

}  // namespace velto::gui
