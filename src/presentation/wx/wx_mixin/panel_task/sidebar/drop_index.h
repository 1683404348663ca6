#pragma once
// Where a panel dropped at a screen point goes among the cards of the task area: an index into the
// list of cards, from the rectangles of the task area, the model-source block and the cards alone.

#include <wx/gdicmn.h>

#include <optional>
#include <vector>

namespace velto::gui {

struct DropGeometry {
  std::optional<wxRect> workspace;  // the task area; unset without one
  std::optional<wxRect> source;     // the model-source block; unset when it cannot be read
  std::vector<std::optional<wxRect>> cards;  // in task order; unset where a card cannot be read
};

// No index outside the task area. Above the source block, or between it and the first card: 0;
// otherwise the index of the first card whose vertical middle lies below the point, or the count of
// cards. Without a readable source block: 0 with no cards, none otherwise.
std::optional<int> drop_index_in_workspace(const wxPoint& screen, const DropGeometry& geometry);

}  // namespace velto::gui
