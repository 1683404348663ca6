#pragma once
// The room a text takes on a drawing: its letters measured from the height (0.6 of it per letter of
// the longest line), laid from its insertion or alignment point as its alignment says, turned by its
// rotation. Pictures take in whole the texts written beside the nodes at their edge.

#include <optional>

#include "infrastructure/dxf/bounds.h"
#include "infrastructure/dxf/dxf_document.h"

namespace velto::dxf {

inline constexpr double kCharacterWidthPerHeight = 0.6;
// A text anchored this many of its heights outside an area still belongs to the nodes at its edge.
inline constexpr double kNearbyTextHeights = 4;

// The height a text is drawn at: its own times the text scale, and no less than the smallest font.
struct TextSize {
  double scale = 1.0;
  double min_height = 0;  // drawing units
  double of(double height) const;
};

// The upright box around a TEXT or MTEXT drawn at `size`; nothing for other types.
std::optional<Bounds> text_extent(const DxfEntity& text, const TextSize& size = {});

// The area grown to hold whole every text anchored within kNearbyTextHeights of it.
Bounds take_in_nearby_texts(const Bounds& area, const EntityList& entities, const TextSize& size = {});
// The area grown to hold whole every text of the list.
Bounds take_in_texts(const Bounds& area, const EntityList& entities, const TextSize& size = {});

}  // namespace velto::dxf
