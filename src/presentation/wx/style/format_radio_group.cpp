/*
 * Makes a panel of separate radio buttons behave as one control. The constructor creates one
 * button per choice, so choices_ and buttons_ share their indexes from then on. The selection is
 * kept in the buttons themselves and read back from them. A click runs through on_button, which
 * reports it as a wxEVT_RADIOBOX of the panel.
 */
#include "presentation/wx/style/format_radio_group.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "presentation/wx/style/ui_helper.h"

namespace velto::gui {

FormatRadioGroup::FormatRadioGroup(wxWindow* parent, const wxString& label, const wxArrayString& choices,
                                   int /*major_dimension*/, long /*style*/)
    : wxPanel(parent), choices_(choices) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  if (!label.empty()) sizer->Add(UIHelper::create_styled_static_text(this, label), 0, wxALL, 2);
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    // The first button opens the group and the later ones join it, so that choosing one clears the
    // others.
    auto* button = new wxRadioButton(this, wxID_ANY, choices_[i], wxDefaultPosition, wxDefaultSize,
                                     i == 0 ? wxRB_GROUP : 0);
    UIHelper::apply_dark_theme(button);
    const int index = static_cast<int>(i);
    button->Bind(wxEVT_RADIOBUTTON, [this, index](wxCommandEvent& event) { on_button(event, index); });
    sizer->Add(button, 0, wxALL, 2);
    buttons_.push_back(button);
  }
  SetSizer(sizer);
  UIHelper::apply_dark_theme(this);
}

int FormatRadioGroup::GetSelection() const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i]->GetValue()) return static_cast<int>(i);
  }
  // An empty group also answers 0, which is why GetStringSelection still checks the index against
  // choices_.
  return 0;
}

void FormatRadioGroup::SetSelection(int n) {
  if (n < 0 || n >= static_cast<int>(buttons_.size())) return;
  // SetValue sends no event, so on_button does not run for a selection made here.
  buttons_[static_cast<std::size_t>(n)]->SetValue(true);
}

wxString FormatRadioGroup::GetStringSelection() const {
  const int selection = GetSelection();
  if (selection < 0 || selection >= static_cast<int>(choices_.size())) return {};
  return choices_[static_cast<std::size_t>(selection)];
}

int FormatRadioGroup::FindString(const wxString& text) const {
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    if (choices_[i] == text) return static_cast<int>(i);
  }
  return wxNOT_FOUND;
}

void FormatRadioGroup::on_button(wxCommandEvent& event, int index) {
  wxCommandEvent selection(wxEVT_RADIOBOX, GetId());
  selection.SetInt(index);
  selection.SetString(choices_[static_cast<std::size_t>(index)]);
  selection.SetEventObject(this);
  GetEventHandler()->ProcessEvent(selection);
  // The button's own event goes on as well, so a parent may see both wxEVT_RADIOBUTTON and
  // wxEVT_RADIOBOX.
  event.Skip();
}

}  // namespace velto::gui
