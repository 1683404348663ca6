/*
 * Builds a titled panel whose body can be folded away with a button in its header. The constructor
 * makes the header and an empty body, and the owner then adds children to body() and their layout
 * to body_sizer(). Folding only hides the body, so its children live on; toggle then passes the
 * new size up to the scrolling list.
 */
#include "presentation/wx/wx_mixin/panel_task/sidebar/sidebar_group.h"

#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/style/ui_spacing.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

SidebarGroup::SidebarGroup(wxWindow* parent, wxScrolledWindow* list, const std::string& title)
    : wxPanel(parent, wxID_ANY), list_(list), title_(title) {
  SetBackgroundColour(UIHelper::get_color("PANEL_SECONDARY"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);

  auto* header = new wxBoxSizer(wxHORIZONTAL);
  auto [button, frame] = UIHelper::create_bordered_widget(this, [](wxWindow* owner) {
    return UIHelper::create_flat_button(owner, "↓");
  });
  expand_button_ = static_cast<ThemedButton*>(button);
  expand_button_->SetLabel(to_wx(LABEL_SHOWN));
  expand_button_->SetToolTip(to_wx(TOOLTIP));
  expand_button_->SetBackgroundColour(UIHelper::get_color("BUTTON_SECONDARY"));
  expand_button_->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  expand_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { toggle(); });
  header->Add(frame, 0, wxALIGN_CENTER_VERTICAL | wxALL, UISpacing::XS);
  header->Add(UIHelper::create_styled_static_text(this, to_wx(title_), UIFonts::body_heading()), 1,
              wxALIGN_CENTER_VERTICAL | wxALL, UISpacing::XS);
  sizer->Add(header, 0, wxEXPAND);

  body_ = new wxPanel(this, wxID_ANY);
  body_->SetBackgroundColour(GetBackgroundColour());
  // The sizer is set at once because callers add to body_sizer() right after construction.
  body_->SetSizer(new wxBoxSizer(wxVERTICAL));
  sizer->Add(body_, 0, wxEXPAND | wxALL, UISpacing::XS);
  SetSizer(sizer);
}

wxSizer* SidebarGroup::body_sizer() const { return body_->GetSizer(); }

bool SidebarGroup::body_shown() const { return body_->IsShown(); }

void SidebarGroup::toggle() {
  // Holds back repainting until the end of the method, so the steps of the new layout don't
  // flicker; without a list only the group itself is frozen.
  wxWindowUpdateLocker frozen(list_ != nullptr ? static_cast<wxWindow*>(list_) : this);
  const bool show = !body_->IsShown();
  body_->Show(show);
  expand_button_->SetLabel(to_wx(show ? LABEL_SHOWN : LABEL_HIDDEN));
  // A subgroup's size changes its nested group's too.
  for (wxWindow* window = this; window != nullptr && window != list_; window = window->GetParent()) {
    // Drops the cached best size first, or Layout of the parent would still reserve the old
    // height.
    window->InvalidateBestSize();
    window->Layout();
  }
  if (list_ != nullptr) {
    list_->Layout();
    // Recomputes the virtual size, so that the scroll range follows the new height of the content.
    list_->FitInside();
  }
}

}  // namespace velto::gui
