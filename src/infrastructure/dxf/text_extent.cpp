/*
 * Estimates the rectangle a text covers from its character count and letter height, without font
 * metrics, and enlarges drawing areas by such rectangles. A box is laid out around the anchor
 * along and across the baseline, then rotated, and the upright rectangle around its corners is the
 * result. The same size rule serves the extent and the search for nearby texts.
 */
#include "infrastructure/dxf/text_extent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "infrastructure/dxf/mtext_plain_text.h"

namespace velto::dxf {
namespace {

// Below the baseline: the descenders.
constexpr double kExtentDescentPerHeight = 0.2;
constexpr double kExtentLineSpacingPerHeight = 1.0;

bool extent_is_text(const DxfEntity& e) { return e.type == "TEXT" || e.type == "MTEXT"; }

struct ExtentLines {
  std::size_t columns = 0, count = 0;
};

// The longest line sets the width and the number of lines the depth. Formatting codes are removed
// first for MTEXT, as they would count as letters.
ExtentLines extent_lines(const DxfEntity& e) {
  const std::string plain = e.type == "MTEXT" ? mtext_plain_text(e.text) : e.text;
  ExtentLines lines;
  for (const std::string& line : text::split(plain, "\n")) {
    lines.columns = std::max(lines.columns, text::utf8_length(line));
    ++lines.count;
  }
  return lines;
}

// The letters' span along the baseline from the anchor, by the horizontal alignment of a TEXT.
std::pair<double, double> extent_along_span(const DxfEntity& e, double width) {
  if (e.type != "TEXT") return {0, width};
  switch (e.h_align) {
    case 1:
    // Both values centre the letters on the anchor; they differ only across the baseline.
    case 4: return {-width / 2, width / 2};
    case 2: return {-width, 0};
    default: return {0, width};
  }
}

// The span across the baseline from the anchor, by the vertical alignment; MTEXT lines run downward
// from the first baseline, as the renderer draws them.
std::pair<double, double> extent_across_span(const DxfEntity& e, double h, std::size_t lines) {
  // With h = 10 and three lines the span is -2 - 20 = -22 up to 10. The test for zero lines keeps
  // the unsigned subtraction from wrapping round.
  if (e.type == "MTEXT")
    return {-kExtentDescentPerHeight * h - kExtentLineSpacingPerHeight * h * static_cast<double>(lines > 0 ? lines - 1 : 0), h};
  // This alignment centres the text across the baseline too, whatever v_align says.
  if (e.h_align == 4) return {-h / 2, h / 2};
  switch (e.v_align) {
    // The whole box, descenders included, stands on the anchor.
    case 1: return {0, (1 + kExtentDescentPerHeight) * h};
    case 2: return {-h / 2, h / 2};
    case 3: return {-h, 0};
    default: return {-kExtentDescentPerHeight * h, h};
  }
}

DxfPoint extent_anchor_of(const DxfEntity& e) {
  // A TEXT aligned in one of these ways is placed by its second point, as DXF defines it; others,
  // and MTEXT, by the insertion point.
  const bool aligned = e.type == "TEXT" && (e.h_align == 1 || e.h_align == 2 || e.h_align == 4 || e.v_align != 0);
  return aligned ? e.align_point : e.insert;
}

}  // namespace

// The sign of the height is ignored, and a height of 0 gives min_height.
double TextSize::of(double height) const { return std::max(std::abs(height) * scale, min_height); }

std::optional<Bounds> text_extent(const DxfEntity& e, const TextSize& size) {
  if (!extent_is_text(e)) return std::nullopt;
  const double h = size.of(e.height);
  const ExtentLines lines = extent_lines(e);
  const auto [a0, a1] = extent_along_span(e, kCharacterWidthPerHeight * h * static_cast<double>(lines.columns));
  const auto [c0, c1] = extent_across_span(e, h, lines.count);
  const DxfPoint at = extent_anchor_of(e);
  const double angle = e.rotation * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle);
  // Starting from infinities, the first corner sets all four limits.
  double xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
  for (const double along : {a0, a1})
    for (const double across : {c0, c1}) {
      // Turns a corner about the anchor. At 90 degrees, a span of 0 to 30 along and 0 to 10 across
      // covers x from -10 to 0 and y from 0 to 30.
      const double x = at.x + along * c - across * s, y = at.y + along * s + across * c;
      xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    }
  return Bounds(xmin, ymin, xmax, ymax);
}

Bounds take_in_nearby_texts(const Bounds& area, const EntityList& entities, const TextSize& size) {
  Bounds out = area;
  for (const DxfEntity* e : entities.entities) {
    if (!extent_is_text(*e)) continue;
    const double reach = kNearbyTextHeights * size.of(e->height);
    const DxfPoint at = extent_anchor_of(*e);
    // Only the anchor is tested, and against the original area, not the growing one. So the order
    // of the entities does not matter, and one text taken in cannot pull in the next.
    if (!area.expand(reach).contains_point(at.x, at.y)) continue;
    if (const auto extent = text_extent(*e, size)) out = out.union_with(*extent);
  }
  return out;
}

// Takes in texts at any distance; entities that are not texts have no extent and change nothing.
Bounds take_in_texts(const Bounds& area, const EntityList& entities, const TextSize& size) {
  Bounds out = area;
  for (const DxfEntity* e : entities.entities)
    if (const auto extent = text_extent(*e, size)) out = out.union_with(*extent);
  return out;
}

}  // namespace velto::dxf
