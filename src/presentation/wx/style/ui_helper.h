#pragma once
// The common vocabulary of themed windows: colours looked up by theme-colour name in the user's theme
// (USER.ui_color) on every call, theming of standard widgets by their kind, owner-drawn buttons with
// hover colours, themed panels, texts and frames, and two repaint and layout walks. GUI thread only.

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/sizer.h>
#include <wx/string.h>

#include <wx/clntdata.h>

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

class wxPanel;
class wxStaticText;
class wxWindow;

namespace velto::gui {

class ThemedButton;

// Set on a window (as its client object) whose layouts its owner may hold back while it changes many
// children at once: `hold` answers true when the request is taken, to be met by one layout later.
class LayoutHold final : public wxClientData {
 public:
  explicit LayoutHold(std::function<bool()> hold) : hold_(std::move(hold)) {}
  bool take_request() const { return hold_ && hold_(); }

 private:
  std::function<bool()> hold_;
};

class UIHelper {
 public:
  // The colour of the theme colour called `name`; DEFAULT's colour for a name that is not one.
  static wxColour get_color(std::string_view name);

  // Colours one widget by its kind (input fields, texts, panels, radio buttons and boxes, static
  // boxes, file and folder pickers); other widgets are left as they are.
  static void apply_dark_theme(wxWindow* widget);
  // Themes each direct child and, inside child panels, their children in turn (depth first).
  static void apply_dark_theme_to_children(wxWindow* parent);

  // Lays out every ancestor from the parent up to the outermost window and recomputes the
  // scrollable size of each scrolled one; after a nested container inside a scrolled panel was shown
  // or hidden. An ancestor that holds its layouts back (LayoutHold) takes the request instead, for it
  // and above.
  static void layout_parents(wxWindow* widget);
  // Repaints the window (background erased) and every descendant.
  static void refresh_all_children(wxWindow* window);

  // Mouse over the widget: `hover_bg` (and `hover_fg` when given); mouse gone: `normal_bg` (and
  // `normal_fg` when given). Without text colours the text never changes.
  static void bind_hover_effects(wxWindow* widget, const wxColour& normal_bg, const wxColour& hover_bg,
                                 std::optional<wxColour> normal_fg = std::nullopt,
                                 std::optional<wxColour> hover_fg = std::nullopt);

  // A borderless panel in the theme colour `border_color_attr` holding the widget made by `factory`
  // (with the panel as its parent) at a margin of `border`, so that the panel shows as a frame.
  // Answers the inner widget and the frame panel.
  static std::pair<wxWindow*, wxPanel*> create_bordered_widget(wxWindow* parent,
                                                               const std::function<wxWindow*(wxWindow*)>& factory,
                                                               int border = 1,
                                                               std::string_view border_color_attr = "BORDER_LIGHT",
                                                               int proportion = 0, int sizer_flags = wxALL);

  // An owner-drawn button labelled " label " without bevel or focus mark; colours are the caller's.
  static ThemedButton* create_flat_button(wxWindow* parent, const wxString& label, const wxSize& size = wxSize(24, 22));
  // An owner-drawn button in the theme's primary (or secondary) colours with their hover colour,
  // TEXT_PRIMARY text in the button font; without a size as wide as its label and BUTTON_MIN_HEIGHT high.
  static ThemedButton* create_styled_button(wxWindow* parent, const wxString& label,
                                            const wxSize& size = wxDefaultSize, bool primary = true);
  // A panel in PANEL_DEFAULT, or in DEFAULT with `use_default` false.
  static wxPanel* create_styled_panel(wxWindow* parent, bool use_default = true);
  // A static text in TEXT_PRIMARY (TEXT_SECONDARY when not primary), in `font` when one is given.
  static wxStaticText* create_styled_static_text(wxWindow* parent, const wxString& label,
                                                 const std::optional<wxFont>& font = std::nullopt,
                                                 bool primary = true);
};

}  // namespace velto::gui
