#pragma once
// Styled input fields of the cards: each field sits in a thin frame whose colour live validation
// uses to show the field's state, and keeps its own tooltip for when it is valid again.

#include <map>
#include <string>
#include <utility>
#include <vector>

class wxClassInfo;
class wxPanel;
class wxPickerBase;
class wxString;
class wxWindow;

namespace velto::gui {

struct StyledInputOptions {
  std::string value;                 // the start text (a spin box: its number)
  std::vector<std::string> choices;  // combo box and choice list
  long style = 0x00200000;           // wxBORDER_NONE
  int width = -1;
  int height = -1;
  std::string tooltip;
  int min = 0;  // spin box range
  int max = 100;
};

struct StyledPickerOptions {
  std::string message;
  std::string wildcard;
  std::string label;  // the button; "Выбор файла" or "Выбор папки" when empty
  std::string tooltip;
  long style = -1;  // the standard style when negative
};

class WidgetFactoryMixin {
 public:
  virtual ~WidgetFactoryMixin() = default;

  // A text field (multi-line by style), combo box, choice list or spin box, by its class, in a frame
  // of BORDER_LIGHT. Any other class: ValueError "Неподдерживаемый тип виджета: {class}".
  std::pair<wxWindow*, wxPanel*> create_styled_input(wxWindow* parent, const wxClassInfo* widget_type,
                                                     const StyledInputOptions& options = {});
  // A file picker (wxFilePickerCtrl) or folder picker (wxDirPickerCtrl) in a frame of BORDER_LIGHT.
  std::pair<wxPickerBase*, wxPanel*> create_styled_picker(wxWindow* parent, const wxClassInfo* picker_type,
                                                          const StyledPickerOptions& options = {});
  // A frame around `widget` with a grip at its lower right that resizes it.
  wxWindow* get_resize_widget(wxWindow* widget, wxWindow* panel);
  // A styled input made inside such a frame (no widget moved, see ResizeFrame): the field and the
  // resizing frame to add to the sizer.
  std::pair<wxWindow*, wxWindow*> create_resizable_input(wxWindow* panel, const wxClassInfo* widget_type,
                                                         const StyledInputOptions& options = {});

  // The frame validation colours for the field, or null when it was made without the factory.
  wxPanel* validation_border(wxWindow* field) const;
  // The tooltip the field was made with; empty when none.
  std::string own_tooltip(wxWindow* field) const;

 protected:
  void forget_factory_widgets();
  // Gives every field frame its neutral colour again (theming the content recolours panels).
  void restore_border_colours();

 private:
  std::map<wxWindow*, wxPanel*> borders_;
  std::map<wxWindow*, std::string> tooltips_;
};

}  // namespace velto::gui
