/*
 * Builds input fields and pickers, each inside a panel one pixel larger on every side, whose
 * background shows as the border. Both create functions reject an unsupported class before any
 * window exists, then theme the control and record its frame and any tooltip in two maps keyed by
 * the field pointer. The lookups and the colour reset read those maps. The maps hold plain
 * pointers to windows owned by their wx parents, so forget_factory_widgets must drop them once the
 * fields are destroyed, before the colour reset runs again.
 */
#include "presentation/wx/wx_mixin/panel_task/widget_factory_mixin.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/resize_frame.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

wxArrayString to_wx_array(const std::vector<std::string>& items) {
  wxArrayString array;
  for (const std::string& item : items) array.Add(to_wx(item));
  return array;
}

// The spin box's start: the number clamped to the range, the minimum for a blank or a non-number.
int spin_start(const std::string& text, int min, int max) {
  const std::string_view trimmed = text::strip(text);
  int number = 0;
  // The whole text must be a number that fits an int. With a range of 0 to 100, "250" is clamped
  // to 100, while "12.5" stops at the point and gives 0. A number too large for an int also gives
  // the minimum, not the maximum.
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
  if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) return min;
  return std::clamp(number, min, max);
}

// The sizer starts empty; the caller adds the field with the margin that leaves the background
// visible as a line.
wxPanel* frame_panel(wxWindow* parent) {
  auto* frame = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  frame->SetBackgroundColour(UIHelper::get_color("BORDER_LIGHT"));
  frame->SetSizer(new wxBoxSizer(wxVERTICAL));
  return frame;
}

}  // namespace

std::pair<wxWindow*, wxPanel*> WidgetFactoryMixin::create_styled_input(wxWindow* parent,
                                                                       const wxClassInfo* widget_type,
                                                                       const StyledInputOptions& options) {
  const wxSize size(options.width, options.height);
  // Classes are compared by the address of their class info, so a class derived from one of these
  // four does not match. A null type matches none and reaches the throw, which is why the message
  // handles it.
  const bool text_field = widget_type == wxCLASSINFO(wxTextCtrl);
  const bool combo = widget_type == wxCLASSINFO(wxComboBox);
  const bool choice = widget_type == wxCLASSINFO(wxChoice);
  const bool spin = widget_type == wxCLASSINFO(wxSpinCtrl);
  if (!text_field && !combo && !choice && !spin)
    throw ValueError("Неподдерживаемый тип виджета: " +
                     (widget_type ? from_wx(widget_type->GetClassName()) : std::string("None")));
  wxPanel* frame = frame_panel(parent);
  wxWindow* field = nullptr;
  if (text_field) {
    field = new wxTextCtrl(frame, wxID_ANY, to_wx(options.value), wxDefaultPosition, size, options.style);
  } else if (combo) {
    field = new wxComboBox(frame, wxID_ANY, to_wx(options.value), wxDefaultPosition, size,
                           to_wx_array(options.choices), options.style);
  } else if (choice) {
    // A choice list takes neither options.value nor options.style; a caller that wants an initial
    // selection sets it on the returned field.
    field = new wxChoice(frame, wxID_ANY, wxDefaultPosition, size, to_wx_array(options.choices));
  } else {
    // The start value goes in as the initial number, so the text argument stays empty.
    // options.style is not used here, and options.min must not exceed options.max, because
    // std::clamp requires ordered bounds.
    field = new wxSpinCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, size, wxSP_ARROW_KEYS, options.min,
                           options.max, spin_start(options.value, options.min, options.max));
  }
  // The margin of 1 keeps a rim of the frame uncovered; without it the field would hide the border
  // colour.
  frame->GetSizer()->Add(field, 1, wxEXPAND | wxALL, 1);
  UIHelper::apply_dark_theme(field);
  if (!options.tooltip.empty()) {
    field->SetToolTip(to_wx(options.tooltip));
    // The rim belongs to the frame, so the frame needs the tooltip as well.
    frame->SetToolTip(to_wx(options.tooltip));
    tooltips_[field] = options.tooltip;
  }
  borders_[field] = frame;
  return {field, frame};
}

std::pair<wxPickerBase*, wxPanel*> WidgetFactoryMixin::create_styled_picker(wxWindow* parent,
                                                                            const wxClassInfo* picker_type,
                                                                            const StyledPickerOptions& options) {
  const bool file = picker_type == wxCLASSINFO(wxFilePickerCtrl);
  const bool folder = picker_type == wxCLASSINFO(wxDirPickerCtrl);
  if (!file && !folder)
    throw ValueError("Неподдерживаемый тип виджета: " +
                     (picker_type ? from_wx(picker_type->GetClassName()) : std::string("None")));
  wxPanel* frame = frame_panel(parent);
  wxPickerBase* picker = nullptr;
  if (file) {
    // A style given by the caller replaces both default flags, so the text box then appears only
    // if that style includes wxFLP_USE_TEXTCTRL. The folder picker below always has one and
    // ignores options.style.
    const long style = options.style < 0 ? long(wxFLP_DEFAULT_STYLE | wxFLP_USE_TEXTCTRL) : options.style;
    picker = new wxFilePickerCtrl(frame, wxID_ANY, wxEmptyString, to_wx(options.message), to_wx(options.wildcard),
                                  wxDefaultPosition, wxDefaultSize, style);
  } else {
    picker = new wxDirPickerCtrl(frame, wxID_ANY, wxEmptyString, to_wx(options.message), wxDefaultPosition,
                                 wxDefaultSize, wxDIRP_DEFAULT_STYLE | wxDIRP_USE_TEXTCTRL);
  }
  const std::string_view label =
      !options.label.empty() ? std::string_view(options.label) : (file ? CHOICE_FILE_lABEL : CHOICE_FOLDER_lABEL);
  if (wxControl* button = picker->GetPickerCtrl()) button->SetLabel(to_wx(label));
  frame->GetSizer()->Add(picker, 1, wxEXPAND | wxALL, 1);
  UIHelper::apply_dark_theme(picker);
  if (!options.tooltip.empty()) {
    picker->SetToolTip(to_wx(options.tooltip));
    tooltips_[picker] = options.tooltip;
  }
  // The key is the picker itself, so validation_border and own_tooltip find nothing when asked
  // about its inner text box or button.
  borders_[picker] = frame;
  return {picker, frame};
}

// Nothing is recorded here: validation_border still returns the inner frame made with the field.
wxWindow* WidgetFactoryMixin::get_resize_widget(wxWindow* widget, wxWindow* panel) {
  return new ResizeFrame(panel, widget);
}

std::pair<wxWindow*, wxWindow*> WidgetFactoryMixin::create_resizable_input(wxWindow* panel, const wxClassInfo* widget_type,
                                                                           const StyledInputOptions& options) {
  // The resizing frame comes first so that the styled frame can be created as its child. The inner
  // frame is not returned, but validation_border gives it for the field.
  auto* resize = new ResizeFrame(panel);
  const auto [field, frame] = create_styled_input(resize, widget_type, options);
  resize->take(frame);
  return {field, resize};
}

wxPanel* WidgetFactoryMixin::validation_border(wxWindow* field) const {
  const auto found = borders_.find(field);
  return found == borders_.end() ? nullptr : found->second;
}

std::string WidgetFactoryMixin::own_tooltip(wxWindow* field) const {
  const auto found = tooltips_.find(field);
  return found == tooltips_.end() ? std::string() : found->second;
}

void WidgetFactoryMixin::restore_border_colours() {
  // Every recorded frame is dereferenced, so none may have been destroyed by now.
  for (const auto& [field, frame] : borders_) frame->SetBackgroundColour(UIHelper::get_color("BORDER_LIGHT"));
}

void WidgetFactoryMixin::forget_factory_widgets() {
  // Only the records go; the windows themselves stay with their parents.
  borders_.clear();
  tooltips_.clear();
}

}  // namespace velto::gui
