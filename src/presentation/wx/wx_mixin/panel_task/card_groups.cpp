/*
 * Spreads the card windows of the task area over child panels, so that the card at list index i
 * sits in group i / 64. arrange() is the step that rebuilds everything from the list order: it
 * empties the group sizers, moves cards between groups, refills the sizers and appends the groups
 * to the area's sizer, which must not hold them yet. The other methods read the parents and sizers
 * it leaves behind to place a drop line, measure a card or walk the layout. The group pointers are
 * plain references to windows owned by the area, so forget() has to be called once the area is
 * destroyed.
 */
#include "presentation/wx/wx_mixin/panel_task/card_groups.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>

#include "presentation/wx/style/ui_helper.h"

namespace velto::gui {
namespace {

// The group's own windows made Tab-ordered as `cards` are, other children left where they are.
void order_tabs(wxWindow* group, const std::vector<wxWindow*>& cards) {
  std::vector<wxWindow*> present;
  for (wxWindow* child : group->GetChildren())
    if (std::find(cards.begin(), cards.end(), child) != cards.end()) present.push_back(child);
  // An order that already matches costs no moves; otherwise the first card stays put and each
  // later one is chained behind its predecessor: B after A, then C after B.
  if (present == cards) return;
  for (std::size_t i = 1; i < cards.size(); ++i) cards[i]->MoveAfterInTabOrder(cards[i - 1]);
}

}  // namespace

wxWindow* CardGroups::make_group(wxWindow* area) {
  auto* group = new wxPanel(area, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  group->SetBackgroundColour(area->GetBackgroundColour());
  group->SetSizer(new wxBoxSizer(wxVERTICAL));
  // The window owns its client object and deletes it with itself. A group made before
  // hold_layouts_by() gets no hold.
  if (holds_) group->SetClientObject(new LayoutHold(holds_));
  groups_.push_back(group);
  return group;
}

bool CardGroups::is_group(const wxWindow* window) const {
  return window != nullptr && std::find(groups_.begin(), groups_.end(), window) != groups_.end();
}

// Groups are made without gaps: index 130 asks for group 2, so groups 0 and 1 are made first if
// missing. A new group enters the area's sizer only in arrange().
wxWindow* CardGroups::home_of(wxWindow* area, std::size_t index) {
  const std::size_t group = index / CARDS_PER_GROUP;
  while (groups_.size() <= group) make_group(area);
  return groups_[group];
}

void CardGroups::arrange(wxWindow* area, wxSizer* area_sizer, const std::vector<wxWindow*>& cards,
                         int card_border) {
  if (area == nullptr || area_sizer == nullptr) return;
  // Rounds up: 64 cards need 1 group, 65 need (65 + 63) / 64 = 2, none need 0.
  const std::size_t needed = (cards.size() + CARDS_PER_GROUP - 1) / CARDS_PER_GROUP;
  if (needed > 0) home_of(area, needed - 1);
  // Detaches the cards without destroying them. All groups are emptied before any is refilled,
  // because a card that changes group must have left its old sizer before it is added to the new
  // one.
  for (wxWindow* group : groups_) group->GetSizer()->Clear(false);
  for (std::size_t first = 0; first < cards.size(); first += CARDS_PER_GROUP) {
    wxWindow* group = groups_[first / CARDS_PER_GROUP];
    const std::vector<wxWindow*> own(cards.begin() + static_cast<std::ptrdiff_t>(first),
                                     cards.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(cards.size(), first + CARDS_PER_GROUP)));
    for (wxWindow* card : own) {
      if (card->GetParent() != group) card->Reparent(group);
      group->GetSizer()->Add(card, 0, wxEXPAND | wxALL, card_border);
    }
    order_tabs(group, own);
  }
  // A group still holding a window of its own (a drop line) stays until that window goes.
  while (groups_.size() > needed && groups_.back()->GetChildren().empty()) {
    groups_.back()->Destroy();
    groups_.pop_back();
  }
  for (wxWindow* group : groups_) area_sizer->Add(group, 0, wxEXPAND);
}

void CardGroups::lay_out(wxWindow* area) const {
  if (area == nullptr) return;
  area->Layout();
  // A group keeps its size when its cards only trade places: its own layout is not left to its size.
  for (wxWindow* group : groups_) group->Layout();
  area->FitInside();
}

// A card in a sizer gives its own item index, counted over all items there, so a line already in
// the group counts too. Otherwise the slot is the end of the last group that has items, since a
// trailing group may be empty, and with no such group the end of the area.
CardGroups::Slot CardGroups::slot_before(wxWindow* area, wxSizer* area_sizer, wxWindow* card) const {
  if (card != nullptr && card->GetContainingSizer() != nullptr) {
    wxSizer* sizer = card->GetContainingSizer();
    std::size_t item = 0;
    while (item < sizer->GetItemCount() && sizer->GetItem(item)->GetWindow() != card) ++item;
    return {card->GetParent(), sizer, item};
  }
  for (auto group = groups_.rbegin(); group != groups_.rend(); ++group)
    if (!(*group)->GetSizer()->IsEmpty()) return {*group, (*group)->GetSizer(), (*group)->GetSizer()->GetItemCount()};
  if (area == nullptr || area_sizer == nullptr) return {};
  return {area, area_sizer, area_sizer->GetItemCount()};
}

void CardGroups::lay_out_from(wxWindow* area, wxWindow* parent) {
  if (parent != nullptr && parent != area) parent->Layout();
  if (area != nullptr) area->Layout();
}

wxRect CardGroups::rect_in_area(const wxWindow* area, const wxWindow* card) {
  wxRect rect = card->GetRect();
  const wxWindow* parent = card->GetParent();
  // A card's position is relative to its group: y 40 in a group at y 500 gives 540. Only one level
  // of nesting is added.
  if (parent != nullptr && parent != area) rect.Offset(parent->GetPosition());
  return rect;
}

std::vector<wxWindow*> CardGroups::laid_out_windows(const wxSizer* area_sizer) const {
  std::vector<wxWindow*> windows;
  if (area_sizer == nullptr) return windows;
  for (const wxSizerItem* item : area_sizer->GetChildren()) {
    wxWindow* window = item->GetWindow();
    if (!is_group(window)) {
      windows.push_back(window);
      continue;
    }
    for (const wxSizerItem* inner : window->GetSizer()->GetChildren()) windows.push_back(inner->GetWindow());
  }
  return windows;
}

}  // namespace velto::gui
