#pragma once
// A collapsible group of the sidebar of tasks: a header with the expand button and the title, and
// a body of panel buttons (a plain group) or of plain subgroups (a nested group). Groups start
// expanded; their state is kept nowhere.

#include <wx/panel.h>

#include <string>

class wxScrolledWindow;
class wxSizer;
class wxStaticText;

namespace velto::gui {

class ThemedButton;

class SidebarGroup final : public wxPanel {
 public:
  inline static constexpr const char* TOOLTIP = "Свернуть / развернуть категорию";
  inline static constexpr const char* LABEL_SHOWN = " ↓ ";
  inline static constexpr const char* LABEL_HIDDEN = " → ";

  // `list` is the scrolling list of the sidebar, laid out again after a collapse.
  SidebarGroup(wxWindow* parent, wxScrolledWindow* list, const std::string& title);

  wxPanel* body() const { return body_; }
  wxSizer* body_sizer() const;
  ThemedButton* expand_button() const { return expand_button_; }
  const std::string& title() const { return title_; }
  bool body_shown() const;

  // Shows or hides the body.
  void toggle();

 private:
  wxScrolledWindow* list_;
  std::string title_;
  ThemedButton* expand_button_ = nullptr;
  wxPanel* body_ = nullptr;
};

}  // namespace velto::gui
