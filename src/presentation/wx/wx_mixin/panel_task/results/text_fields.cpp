/*
 * Builds one multi-line text field for a card: reads the starting text from the card's value, puts
 * the frame into the sizer and records the inner field in the card's widgets under the same key.
 */
#include "presentation/wx/wx_mixin/panel_task/results/text_fields.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

namespace velto::gui {

wxWindow* add_resizable_text(PanelTask& card, wxWindow* panel, wxSizer* sizer, const std::string& key, int height,
                             const std::string& tooltip, bool expand) {
  StyledInputOptions options;
  options.style = wxTE_MULTILINE | wxBORDER_NONE;
  options.height = height;
  options.tooltip = tooltip;
  const yaml::Node* stored = card.value.find(key);
  // A missing or non-text node starts the field empty.
  options.value = stored != nullptr && stored->is_text() ? stored->as_text() : std::string();
  auto [field, frame] = card.create_resizable_input(panel, wxCLASSINFO(wxTextCtrl), options);
  sizer->Add(frame, 0, (expand ? wxEXPAND : 0) | wxALL, 2);
  card.widgets.emplace_back(key, field);
  return field;
}

}  // namespace velto::gui
