#pragma once
// The cards' windows in the task area, held in groups of a bounded number of cards, each group a window
// with its own sizer. GTK pays for every sibling a window has (its child lists are walked on each
// window made and each one moved) and a box sizer walks its items again for each fixed-size one, so
// thousands of cards in one parent cost the square of their number on opening and on each layout.
// The groups keep the list's order in the layout and in Tab order.

#include <wx/gdicmn.h>

#include <cstddef>
#include <functional>
#include <vector>

class wxSizer;
class wxWindow;

namespace velto::gui {

class CardGroups {
 public:
  static constexpr std::size_t CARDS_PER_GROUP = 64;

  // Where a window goes into the layout: its parent, the sizer and the item it goes before.
  struct Slot {
    wxWindow* parent = nullptr;
    wxSizer* sizer = nullptr;
    std::size_t item = 0;
  };

  // Answers whether a layout a group is asked for is taken by the workspace's held layout.
  void hold_layouts_by(std::function<bool()> holds) { holds_ = std::move(holds); }
  // The task area is gone with its windows.
  void forget() { groups_.clear(); }

  // The group of `area` the card at list index `index` belongs in (made when missing).
  wxWindow* home_of(wxWindow* area, std::size_t index);
  // Appends to `area_sizer` the groups holding `cards` (windows in the list's order) at their places;
  // groups left without a window are destroyed.
  void arrange(wxWindow* area, wxSizer* area_sizer, const std::vector<wxWindow*>& cards, int card_border);
  // Every group laid out, then the area with its scrollable size.
  void lay_out(wxWindow* area) const;
  // The place of a line before the card's window, or after the last card when `card` is null.
  Slot slot_before(wxWindow* area, wxSizer* area_sizer, wxWindow* card) const;
  // After a window was added to or removed from `parent` (a group or the area): it, then the area.
  static void lay_out_from(wxWindow* area, wxWindow* parent);

  // The card's rectangle in the area's client coordinates.
  static wxRect rect_in_area(const wxWindow* area, const wxWindow* card);
  // The windows of the area's layout in order, each group's in its place (null for a non-window item).
  std::vector<wxWindow*> laid_out_windows(const wxSizer* area_sizer) const;
  std::size_t count() const { return groups_.size(); }

 private:
  wxWindow* make_group(wxWindow* area);
  bool is_group(const wxWindow* window) const;

  std::function<bool()> holds_;
  std::vector<wxWindow*> groups_;
};

}  // namespace velto::gui
