/*
 * Turns a screen point into an insertion index by comparing its height with the middles of the
 * card rectangles.
 */
#include "presentation/wx/wx_mixin/panel_task/sidebar/drop_index.h"

namespace velto::gui {

std::optional<int> drop_index_in_workspace(const wxPoint& screen, const DropGeometry& geometry) {
  if (!geometry.workspace || !geometry.workspace->Contains(screen)) return std::nullopt;
  const auto& cards = geometry.cards;
  if (!geometry.source) {
    if (cards.empty()) return 0;
    return std::nullopt;
  }
  const wxRect& source = *geometry.source;
  const int source_bottom = source.GetTop() + source.GetHeight();
  if (screen.y < source.GetTop()) return 0;
  if (cards.empty()) return 0;
  if (cards.front() && screen.y >= source_bottom && screen.y < cards.front()->GetTop()) return 0;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (!cards[i]) continue;
    // With cards of height 50 at tops 100 and 160 the middles are 125 and 185, so y = 130 gives 1
    // and y = 190 falls through to 2.
    const int middle = cards[i]->GetTop() + cards[i]->GetHeight() / 2;
    if (middle > screen.y) return static_cast<int>(i);
  }
  return static_cast<int>(cards.size());
}

}  // namespace velto::gui
