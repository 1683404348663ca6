/*
 * Colours existing widgets by their kind, builds new ones already coloured, and walks the window
 * tree for theming, layout and repainting. Colours come through get_color, which reads the user's
 * theme at the time of the call. Widgets and hover handlers keep the colours they were given, so
 * after a theme change they must be themed again. Created windows belong to their wxWidgets
 * parent, which deletes them.
 */
#include "presentation/wx/style/ui_helper.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/srchctrl.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_spacing.h"
#include "presentation/wx/style/wx_color.h"

namespace velto::gui {
namespace {

// Tests the kinds from left to right and stops at the first match. wxDynamicCast also accepts
// derived classes, so a FormatRadioGroup counts as a wxPanel.
template <class... Kinds>
bool is_any_of(wxWindow* widget) {
  return ((wxDynamicCast(widget, Kinds) != nullptr) || ...);
}

void colour_input(wxWindow* widget) {
  widget->SetBackgroundColour(UIHelper::get_color("INPUT_BACKGROUND"));
  widget->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
}

// Replaces the border bits of the style; a native widget that keeps its border is left so.
void replace_border(wxWindow* widget, long removed, long added) {
  const long style = widget->GetWindowStyleFlag();
  const long wanted = (style & ~removed) | added;
  if (wanted != style) widget->SetWindowStyleFlag(wanted);
}

// Either part may be absent: a picker has a text control only when created with that style, so
// each is checked before use.
void theme_picker(wxPickerBase* picker) {
  if (wxTextCtrl* text = picker->GetTextCtrl()) {
    colour_input(text);
    replace_border(text, wxBORDER_SUNKEN | wxBORDER_SIMPLE, wxBORDER_NONE);
  }
  wxControl* browse = picker->GetPickerCtrl();
  if (browse == nullptr) return;
  browse->SetBackgroundColour(UIHelper::get_color("BUTTON_PRIMARY"));
  browse->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  // A ThemedButton is created without a border, so only other browse controls have theirs removed.
  if (dynamic_cast<ThemedButton*>(browse) == nullptr) {
    replace_border(browse, wxBORDER_SIMPLE | wxBORDER_RAISED | wxBORDER_SUNKEN | wxBORDER_STATIC, 0);
  }
}

}  // namespace

wxColour UIHelper::get_color(std::string_view name) { return wx_color(USER.ui_color.by_name(name)); }

void UIHelper::apply_dark_theme(wxWindow* widget) {
  if (widget == nullptr) return;
  const auto text_colour = [widget] { widget->SetForegroundColour(get_color("TEXT_PRIMARY")); };
  // The first matching branch wins, so the order matters: on Windows wxRadioBox derives from
  // wxStaticBox, and testing the static box first would leave the radio buttons inside uncoloured.
  // A ThemedButton matches no branch and keeps its colours.
  if (is_any_of<wxSearchCtrl, wxTreeCtrl, wxTextCtrl, wxComboBox, wxChoice, wxListBox, wxSpinCtrl, wxSpinCtrlDouble>(
          widget)) {
    colour_input(widget);
  } else if (is_any_of<wxCheckBox, wxStaticText, wxRadioButton>(widget)) {
    text_colour();
  } else if (is_any_of<wxPanel>(widget)) {
    widget->SetBackgroundColour(get_color("PANEL_DEFAULT"));
  } else if (is_any_of<wxRadioBox>(widget)) {
    text_colour();
    for (wxWindow* child : widget->GetChildren()) apply_dark_theme(child);
  } else if (is_any_of<wxStaticBox>(widget)) {
    widget->SetBackgroundColour(get_color("PANEL_DEFAULT"));
    text_colour();
  } else if (auto* picker = wxDynamicCast(widget, wxPickerBase)) {
    theme_picker(picker);
  }
}

void UIHelper::apply_dark_theme_to_children(wxWindow* parent) {
  if (parent == nullptr) return;
  for (wxWindow* child : parent->GetChildren()) {
    apply_dark_theme(child);
    // The walk descends through panels alone; apply_dark_theme itself handles the children of a
    // radio box, and those of a static box are not visited.
    if (wxDynamicCast(child, wxPanel) != nullptr) apply_dark_theme_to_children(child);
  }
}

// Goes from the inside outwards, starting at the parent; the widget itself is not laid out.
void UIHelper::layout_parents(wxWindow* widget) {
  if (widget == nullptr) return;
  for (wxWindow* ancestor = widget->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
    // A hold that takes the request ends the walk before this ancestor is laid out, so its owner
    // must later lay out this window and those above it. A hold that declines lets the walk go on
    // as usual.
    if (const auto* hold = dynamic_cast<const LayoutHold*>(ancestor->GetClientObject()); hold && hold->take_request())
      return;
    ancestor->Layout();
    // Only a scrolled window wants a virtual size: on a card it would stay at today's width, and the
    // card, once narrower, would lay its fields out past its right edge.
    if (dynamic_cast<wxScrollHelperBase*>(ancestor) != nullptr) ancestor->FitInside();
    // A dialog can have a parent window too; without this stop the walk would go on into the
    // window that owns the dialog.
    if (ancestor->IsTopLevel()) break;
  }
}

void UIHelper::refresh_all_children(wxWindow* window) {
  if (window == nullptr) return;
  // Refresh only marks the area as needing a repaint; the drawing follows with the paint events.
  window->Refresh(true);
  for (wxWindow* child : window->GetChildren()) refresh_all_children(child);
}

// Bind once per widget: a second call adds handlers instead of replacing the old ones. The newest
// handler runs first and skips, so the older one would paint last and its colours would win. Give
// both text colours or neither, since a lone hover_fg would stay after the mouse has left.
void UIHelper::bind_hover_effects(wxWindow* widget, const wxColour& normal_bg, const wxColour& hover_bg,
                                  std::optional<wxColour> normal_fg, std::optional<wxColour> hover_fg) {
  const auto paint = [widget](const wxColour& background, const std::optional<wxColour>& text) {
    widget->SetBackgroundColour(background);
    if (text) widget->SetForegroundColour(*text);
    widget->Refresh();
  };
  widget->Bind(wxEVT_ENTER_WINDOW, [paint, hover_bg, hover_fg](wxMouseEvent& event) {
    paint(hover_bg, hover_fg);
    event.Skip();
  });
  widget->Bind(wxEVT_LEAVE_WINDOW, [paint, normal_bg, normal_fg](wxMouseEvent& event) {
    paint(normal_bg, normal_fg);
    event.Skip();
  });
}

std::pair<wxWindow*, wxPanel*> UIHelper::create_bordered_widget(wxWindow* parent,
                                                                const std::function<wxWindow*(wxWindow*)>& factory,
                                                                int border, std::string_view border_color_attr,
                                                                int proportion, int sizer_flags) {
  auto* frame = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  frame->SetBackgroundColour(get_color(border_color_attr));
  // The factory must use the frame as parent, because the frame's sizer manages the widget. With
  // the defaults, a widget of 100 × 20 gets a frame of 102 × 22, whose background shows as a line
  // one pixel wide.
  wxWindow* inner = factory(frame);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(inner, proportion, sizer_flags, border);
  frame->SetSizer(sizer);
  return {inner, frame};
}

ThemedButton* UIHelper::create_flat_button(wxWindow* parent, const wxString& label, const wxSize& size) {
  return new ThemedButton(parent, wxID_ANY, " " + label + " ", wxDefaultPosition, size);
}

ThemedButton* UIHelper::create_styled_button(wxWindow* parent, const wxString& label, const wxSize& size,
                                             bool primary) {
  auto* button = new ThemedButton(parent, wxID_ANY, label);
  button->SetFont(UIFonts::button());
  button->SetForegroundColour(get_color("TEXT_PRIMARY"));
  const wxColour normal = get_color(primary ? "BUTTON_PRIMARY" : "BUTTON_SECONDARY");
  const wxColour hover = get_color(primary ? "BUTTON_PRIMARY_HOVER" : "BUTTON_SECONDARY_HOVER");
  button->SetBackgroundColour(normal);
  bind_hover_effects(button, normal, hover);
  if (size == wxDefaultSize) {
    // Measured after SetFont, because the constructor sized the button with its initial font. Only
    // the width comes from the label; the height is fixed.
    button->SetInitialSize(wxSize(button->GetBestSize().x, UISpacing::BUTTON_MIN_HEIGHT));
  } else {
    button->SetInitialSize(size);
  }
  return button;
}

wxPanel* UIHelper::create_styled_panel(wxWindow* parent, bool use_default) {
  auto* panel = new wxPanel(parent);
  panel->SetBackgroundColour(get_color(use_default ? "PANEL_DEFAULT" : "DEFAULT"));
  return panel;
}

wxStaticText* UIHelper::create_styled_static_text(wxWindow* parent, const wxString& label,
                                                  const std::optional<wxFont>& font, bool primary) {
  auto* text = new wxStaticText(parent, wxID_ANY, label);
  if (font) text->SetFont(*font);
  text->SetForegroundColour(get_color(primary ? "TEXT_PRIMARY" : "TEXT_SECONDARY"));
  return text;
}

}  // namespace velto::gui
