/*
 * Keeps the ordered list of task cards and places their windows in the task area. Inserting,
 * copying, deleting and moving run inside edits_.structural, where tasks changes first and
 * rebuild_layout then arranges the windows in the list's order. Layout requests go through
 * _relayout, which waits while a LayoutBatch is open, so nested changes share one pass.
 * update_view adds a card unbuilt when the shape of its type is known; its contents are built once
 * it comes into view, with an idle handler looking out for the cards that remain.
 */
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/window.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <string>

#include "application/task/keys_task_panel.h"
#include "core/error/error.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/panel_registry.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"

namespace velto::gui {

ManagerPanels::ManagerPanels(WorkspaceHost& host) : ManagerPanels(host, PanelsProvider::instance(), ALL_PANELS()) {}

ManagerPanels::ManagerPanels(WorkspaceHost& host, PanelsProvider& provider,
                             const std::vector<const PanelType*>& types)
    : host_(host), provider_(provider), edits_(*this) {
  validate_all_panels(types);
}

ManagerPanels::~ManagerPanels() {
  *self_ = nullptr;
  // Must precede forget_windows, which clears root_panel: the idle handler can be unbound only
  // through that pointer, and left bound it would call a destroyed manager.
  stop_watching();
  forget_windows();
}

void ManagerPanels::destroy_cards() {
  stop_watching();
  for (auto& card : tasks) card->destroy();
  tasks.clear();
}

void ManagerPanels::attach_area(wxWindow* area, wxSizer* sizer) {
  root_panel = area;
  root_sizer = sizer;
  if (area == nullptr) return;
  // The area may outlive the manager: the hold asks through a pointer the manager clears.
  const auto holds = [self = self_] {
    ManagerPanels* manager = *self;
    if (manager == nullptr || !manager->holds_layouts()) return false;
    manager->_relayout();
    return true;
  };
  // The window owns its client object and deletes it, so there is no delete here.
  area->SetClientObject(new LayoutHold(holds));
  groups_.hold_layouts_by(holds);
}

// Drops the window pointers and destroys no window. The idle handler is not unbound either, so if
// the area lives on, stop_watching has to come first.
void ManagerPanels::forget_windows() {
  for (auto& card : tasks) {
    card->self_destroy = true;
    card->panel = nullptr;
    card->panel_task = nullptr;
  }
  watching_ = false;
  groups_.forget();
  root_panel = nullptr;
  root_sizer = nullptr;
}

CategoryGrouping ManagerPanels::get_panels_grouped_by_categories() const {
  return provider_.get_panels_grouped_by_categories(host_.mark());
}

SidebarGrouping ManagerPanels::get_panels_grouped_for_sidebar() const {
  return provider_.get_panels_grouped_by_sidebar(host_.mark());
}

std::size_t ManagerPanels::index_of(const PanelTask& card) const {
  for (std::size_t i = 0; i < tasks.size(); ++i)
    if (tasks[i].get() == &card) return i;
  // The size of the list stands for "not found", and callers compare against it.
  return tasks.size();
}

bool ManagerPanels::contains(const PanelTask& card) const { return index_of(card) < tasks.size(); }

PanelTask& ManagerPanels::insert_task_by_class(const PanelType& type, int position) {
  PanelTask* inserted = nullptr;
  edits_.structural([&] {
    const int count = static_cast<int>(tasks.size());
    // -1 and positions at or past the end append; other negative ones go to the front. With 3
    // cards, -1 and 7 both give 3, and -5 gives 0.
    const int index = position == -1 || position >= count ? count : std::max(position, 0);
    std::unique_ptr<PanelTask> card = type.make(&host_);
    const auto [sizer, home] = home_of(static_cast<std::size_t>(index));
    card->add(sizer, home, -1);
    inserted = card.get();
    tasks.insert(tasks.begin() + index, std::move(card));
    rebuild_layout();
  });
  return *inserted;
}

void ManagerPanels::duplicate_panel(PanelTask& card) {
  const std::size_t index = index_of(card);
  if (index == tasks.size()) throw ValueError(NOT_FOUND);
  edits_.structural([&] {
    const yaml::Node values = card.get_dict_task();
    std::unique_ptr<PanelTask> copy = card.type().make(&host_);
    copy->apply_stored_values(values);
    const std::size_t at = index + 1;
    const auto [sizer, home] = home_of(at);
    copy->add(sizer, home, -1);
    tasks.insert(tasks.begin() + static_cast<std::ptrdiff_t>(at), std::move(copy));
    rebuild_layout();
  });
}

void ManagerPanels::delete_panel(PanelTask& card) {
  const std::size_t index = index_of(card);
  // A card outside the list is ignored here, while copying or moving one throws.
  if (index == tasks.size()) return;
  edits_.structural([&] {
    card.self_destroy = true;
    card.destroy();
    // Frees the card, so the reference is dead from here on; the window has to be destroyed before
    // this, and the caller must not use the card afterwards.
    tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(index));
    rebuild_layout();
  });
}

void ManagerPanels::move_panel_to_index(PanelTask& card, int target_index) {
  const std::size_t current = index_of(card);
  if (current == tasks.size()) throw ValueError(NOT_FOUND);
  if (target_index < 0) return;
  std::size_t target = std::min(static_cast<std::size_t>(target_index), tasks.size());
  // target_index is an insertion point in the list before the move, and taking the card out shifts
  // later places down by one. With A B C D, moving A to 2 gives target 1 and the order B A C D. A
  // card sent to its own index or the next one stays put.
  if (target > current) --target;
  if (target == current) return;
  edits_.structural(
      [&] {
        std::unique_ptr<PanelTask> moving = std::move(tasks[current]);
        tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(current));
        tasks.insert(tasks.begin() + static_cast<std::ptrdiff_t>(target), std::move(moving));
        rebuild_layout();
        _relayout();
      },
      false);
}

void ManagerPanels::add_source_frame() {
  wxWindow* source = host_.source_border_panel();
  if (source != nullptr && source->IsShown())
    root_sizer->Add(source, 0, wxEXPAND | wxLEFT | wxRIGHT, BORDER_SIZER_DEFAULT);
}

void ManagerPanels::rebuild_layout() {
  if (root_sizer == nullptr || root_panel == nullptr) return;
  wxWindowUpdateLocker frozen(root_panel);
  // Empties the sizer but leaves the card windows alive, so they can be arranged again.
  root_sizer->Clear(false);
  add_source_frame();
  std::vector<wxWindow*> windows;
  windows.reserve(tasks.size());
  for (const auto& card : tasks)
    if (card->panel != nullptr) windows.push_back(card->panel);
  groups_.arrange(root_panel, root_sizer, windows, CARD_BORDER);
}

std::pair<wxSizer*, wxWindow*> ManagerPanels::home_of(std::size_t index) {
  if (root_panel == nullptr) return {root_sizer, root_panel};
  wxWindow* group = groups_.home_of(root_panel, index);
  return {group->GetSizer(), group};
}

wxRect ManagerPanels::card_rect(const PanelTask& card) const {
  return card.panel != nullptr ? CardGroups::rect_in_area(root_panel, card.panel) : wxRect();
}

CardGroups::Slot ManagerPanels::slot_before(int index) const {
  wxWindow* before = nullptr;
  if (index >= 0 && static_cast<std::size_t>(index) < tasks.size()) before = tasks[static_cast<std::size_t>(index)]->panel;
  return groups_.slot_before(root_panel, root_sizer, before);
}

void ManagerPanels::lay_out_from(wxWindow* parent) { CardGroups::lay_out_from(root_panel, parent); }

void ManagerPanels::update_visibility(bool collapsed) {
  {
    // The block closes this batch before the hint is refreshed, so the layout is done by then
    // unless an outer batch is open.
    LayoutBatch batch(*this);
    for (const auto& card : tasks) {
      card->value.set(enum_name(KeysTaskPanel::VISIBILITY_PANEL), collapsed);
      card->update_panel_visibility();
    }
    _relayout();
  }
  host_.refresh_shortcuts_help_hint();
}

void ManagerPanels::save_values() {
  // An unbuilt card has no fields to read yet, so its stored values stay as they are.
  for (const auto& card : tasks)
    if (card->built()) card->get_value_from_panel();
}

void ManagerPanels::clear_panel() {
  {
    LayoutBatch batch(*this);
    if (root_panel != nullptr) {
      wxWindowUpdateLocker frozen(root_panel);
      for (const auto& card : tasks) card->destroy();
      tasks.clear();
      rebuild_layout();
    } else {
      tasks.clear();
    }
    _relayout();
  }
  host_.refresh_shortcuts_help_hint();
}

void ManagerPanels::update_view() {
  {
    LayoutBatch batch(*this);
    wxWindowUpdateLocker frozen(root_panel);
    const std::size_t total = tasks.size();
    const std::string what = "Открытие задания";
    host_.show_card_progress(what, 0, total);
    for (std::size_t i = 0; i < total; ++i) {
      place_card(*tasks[i], static_cast<int>(i));
      // The last card's step is held back until the layout has been requested: with 3 cards the
      // progress runs 0, 1, 2 here and reaches 3 at the end.
      if (i + 1 < total) host_.show_card_progress(what, i + 1, total);
    }
    rebuild_layout();
    build_cards_in_first_view();
    _relayout();
    visible_due_ = true;
    host_.show_card_progress(what, total, total);
  }
  // Inside an outer batch the cards come into sight after its one layout (build_due_cards).
  if (!holds_layouts()) build_visible_cards();
  host_.refresh_shortcuts_help_hint();
}

void ManagerPanels::build_cards_in_first_view() {
  if (root_panel == nullptr) return;
  // Places are not known before the layout, so top adds up minimum heights plus a border above and
  // below. In a view 500 high with cards taking 300 each, the tops are 0, 300 and 600: two cards
  // are built and the third ends the loop.
  const int view_height = root_panel->GetClientSize().y;
  int top = 0;
  for (const auto& card : tasks) {
    if (top > view_height || card->panel == nullptr) break;
    card->build_contents();
    top += card->panel->GetEffectiveMinSize().y + 2 * CARD_BORDER;
  }
}

void ManagerPanels::place_card(PanelTask& card, int position) {
  const auto [sizer, home] = home_of(static_cast<std::size_t>(position));
  // The first card of a type is built in full and its shape is remembered; later cards of that
  // type take up the same room without their contents.
  const auto known = shapes_.find(&card.type());
  if (known != shapes_.end()) {
    card.add_unbuilt(sizer, home, -1, known->second);
    return;
  }
  card.add(sizer, home, -1);
  shapes_.emplace(&card.type(), card.shape());
}

void ManagerPanels::build_due_cards() {
  if (visible_due_ && !holds_layouts()) build_visible_cards();
}

void ManagerPanels::build_visible_cards() {
  visible_due_ = false;
  if (root_panel == nullptr) return;
  // Each round lays out once; a card built bigger or smaller than its shape moves the others. Inside
  // a batch the layout is still owed, and the places are only known after it.
  for (std::size_t round = 0; round <= tasks.size(); ++round) {
    if (layout_pending_) lay_out_now();
    const wxRect view(wxPoint(0, 0), root_panel->GetClientSize());
    std::vector<PanelTask*> due;
    for (const auto& card : tasks)
      if (!card->built() && card->panel != nullptr && view.Intersects(card_rect(*card))) due.push_back(card.get());
    // Ends the loop once the cards in sight are built. A round that gets past this builds at least
    // one card, so one round more than there are cards is enough.
    if (due.empty()) break;
    // Joins the layouts asked for during building into one, which is settled before the next round
    // reads the card places.
    LayoutBatch batch(*this);
    wxWindowUpdateLocker frozen(root_panel);
    for (PanelTask* card : due) card->build_contents();
  }
  watch_unbuilt_cards();
}

void ManagerPanels::watch_unbuilt_cards() {
  const bool any_unbuilt =
      std::any_of(tasks.begin(), tasks.end(), [](const auto& card) { return !card->built() && card->panel != nullptr; });
  if (!any_unbuilt) {
    stop_watching();
  } else if (!watching_ && root_panel != nullptr) {
    // Cards can scroll into view without a call to the manager, so idle time is used to look
    // again. watching_ keeps the handler from being bound twice.
    root_panel->Bind(wxEVT_IDLE, &ManagerPanels::on_task_area_idle, this);
    watching_ = true;
  }
}

void ManagerPanels::stop_watching() {
  if (watching_ && root_panel != nullptr) root_panel->Unbind(wxEVT_IDLE, &ManagerPanels::on_task_area_idle, this);
  watching_ = false;
}

void ManagerPanels::on_task_area_idle(wxIdleEvent& event) {
  event.Skip();
  // Ends in watch_unbuilt_cards, which unbinds this handler when no unbuilt card is left.
  build_visible_cards();
}

void ManagerPanels::_relayout() {
  if (batch_depth_ > 0) {
    layout_pending_ = true;
    return;
  }
  lay_out_now();
}

void ManagerPanels::lay_out_now() {
  // Cleared before the work, so a layout asked for in the course of this one is not lost.
  layout_pending_ = false;
  ++layouts_;
  if (root_panel != nullptr) {
    wxWindowUpdateLocker frozen(root_panel);
    groups_.lay_out(root_panel);
  }
  host_.layout_window_now();
}

ManagerPanels::LayoutBatch::LayoutBatch(ManagerPanels& manager) : manager_(manager) { ++manager_.batch_depth_; }

ManagerPanels::LayoutBatch::~LayoutBatch() {
  // Just the outermost batch lays out, and just when something asked for it: five requests within
  // two nested batches end in one layout. The depth is already 0, so _relayout does not defer
  // again.
  if (--manager_.batch_depth_ == 0 && manager_.layout_pending_) manager_._relayout();
}

}  // namespace velto::gui
