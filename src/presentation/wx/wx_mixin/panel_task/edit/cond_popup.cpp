/*
 * Shows the example conditions in a single-selection list under a small header and passes the
 * chosen one to a callback. A mouse release is turned into a list index, and choose() uses that
 * index on examples_, so the list entries and examples_ must keep the same order.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/cond_popup.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

constexpr int LIST_W = 540;
constexpr int ROW_H = 20;
constexpr int ROWS_MAX = 18;

}  // namespace

CondPopup::CondPopup(wxWindow* anchor, std::vector<CondExample> examples, OnSelect on_select)
    : TopPopup(anchor), examples_(std::move(examples)), on_select_(std::move(on_select)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* header = new wxStaticText(this, wxID_ANY, to_wx("  Готовые условия  (клик — вставить)"));
  header->SetFont(UIFonts::small());
  header->SetForegroundColour(UIHelper::get_color("TEXT_SECONDARY"));
  sizer->Add(header, 0, wxTOP, 3);
  wxArrayString items;
  for (const CondExample& example : examples_) items.Add(to_wx(example.display));
  // Five examples give a height of 100; thirty are capped at 18 rows, 360, and the list scrolls.
  const int height = std::min<int>(static_cast<int>(examples_.size()), ROWS_MAX) * ROW_H;
  list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(LIST_W, height), items, wxLB_SINGLE | wxBORDER_NONE);
  list_->SetFont(UIFonts::small());
  list_->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  list_->SetBackgroundColour(UIHelper::get_color("INPUT_BACKGROUND"));
  sizer->Add(list_, 0);
  SetSizer(sizer);
  SetSize(wxSize(LIST_W, height + header->GetBestSize().GetHeight() + 8));
  list_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    const int index = list_->HitTest(event.GetPosition());
    // Skipped before choose(), because choose() dismisses the popup and the event is not touched
    // after that.
    event.Skip();
    if (index != wxNOT_FOUND) choose(index);
  });
}

CondPopup::CondPopup(wxWindow* anchor, std::function<void(const std::string&)> on_select)
    : CondPopup(anchor, COND_EXAMPLES(),
                [select = std::move(on_select)](const CondExample& example) { select(example.condition); }) {}

// Ignores an index outside the list and a popup already dismissed, so a second release cannot hand
// over another entry. The callback runs before Dismiss(), while examples_ still holds the entry it
// receives by reference.
void CondPopup::choose(int index) {
  if (dismissed() || index < 0 || index >= static_cast<int>(examples_.size())) return;
  if (on_select_) on_select_(examples_[static_cast<std::size_t>(index)]);
  Dismiss();
}

FilterCondPopup::FilterCondPopup(wxWindow* anchor, OnSelect on_select)
    : CondPopup(anchor, FILTER_COND_EXAMPLES(), std::move(on_select)) {}

}  // namespace velto::gui
