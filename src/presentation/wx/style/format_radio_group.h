#pragma once
// A group of themed radio buttons in one column that takes the place of the system's radio box in
// themed panels (a native radio box ignores the theme's colours on some platforms). It answers the
// radio box's operations and sends the radio box's selection event.

#include <wx/panel.h>

#include <vector>

class wxRadioButton;

namespace velto::gui {

class FormatRadioGroup final : public wxPanel {
 public:
  // `major_dimension` and `style` are taken for call compatibility with a radio box; the buttons
  // always stand in one column.
  FormatRadioGroup(wxWindow* parent, const wxString& label, const wxArrayString& choices, int major_dimension = 0,
                   long style = 0);

  // The index of the first selected button, 0 when none is.
  int GetSelection() const;
  // Selects button n; an index outside the choices changes nothing.
  void SetSelection(int n);
  // The text of the selected choice; empty when the selection lies outside the choices.
  wxString GetStringSelection() const;
  // The index of the first choice equal to the text, or wxNOT_FOUND.
  int FindString(const wxString& text) const;

  const wxArrayString& choices() const { return choices_; }
  const std::vector<wxRadioButton*>& buttons() const { return buttons_; }

 private:
  void on_button(wxCommandEvent& event, int index);

  wxArrayString choices_;
  std::vector<wxRadioButton*> buttons_;
};

}  // namespace velto::gui
