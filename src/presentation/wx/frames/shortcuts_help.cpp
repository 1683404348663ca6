/*
 * Joins the constant hint lines into one string and shows it in a single static text on a new
 * panel, which belongs to its wx parent.
 */
#include "presentation/wx/frames/shortcuts_help.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

wxPanel* build_shortcuts_help_panel(wxWindow* parent) {
  auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "shortcuts_help");
  panel->SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  std::string label;
  for (std::size_t i = 0; i < SHORTCUTS_HELP_LINES.size(); ++i) {
    // The break goes before each line but the first, so 24 lines get 23 breaks and no trailing
    // one; an empty entry shows as a blank line.
    if (i > 0) label += '\n';
    label += SHORTCUTS_HELP_LINES[i];
  }
  auto* text = new wxStaticText(panel, wxID_ANY, to_wx(label));
  text->SetForegroundColour(UIHelper::get_color("TEXT_MUTED"));
  text->SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  text->SetFont(UIFonts::get_font(11));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(text, 0, wxALL, 2);
  panel->SetSizer(sizer);
  return panel;
}

}  // namespace velto::gui
