/*
 * Does the rectangle arithmetic for drawing areas. The constructor is the one place where the
 * order of the sides is checked, and expand(), intersection() and union_with() build their results
 * through it, so those obey the same rule. Line clipping sorts each end point into a region with
 * region_code() and moves outside ends onto the edges, working on its own copies of the
 * coordinates.
 */
#include "infrastructure/dxf/bounds.h"

#include <algorithm>
#include <cmath>

#include "core/error/error.h"
#include "core/text/number_text.h"

namespace velto::dxf {
namespace {

// One bit per side, so codes combine: a point left of and above the area has 1 + 8 = 9. Zero means
// inside.
constexpr int kInside = 0, kLeft = 1, kRight = 2, kBottom = 4, kTop = 8;
// Bounds the clipping loop, so rounding cannot keep it running.
constexpr int kMaxClipSteps = 10;

}  // namespace

Bounds::Bounds(double xmin, double ymin, double xmax, double ymax) : xmin_(xmin), ymin_(ymin), xmax_(xmax), ymax_(ymax) {
  using text::float_repr;
  // Written as a negated <= so that NaN is rejected too, since comparisons with NaN are false.
  // Equal sides pass and give a zero width.
  if (!(xmin <= xmax))
    throw ValueError("xmin (" + float_repr(xmin) + ") не может быть больше xmax (" + float_repr(xmax) + ")");
  if (!(ymin <= ymax))
    throw ValueError("ymin (" + float_repr(ymin) + ") не может быть больше ymax (" + float_repr(ymax) + ")");
}

bool Bounds::contains_point(double x, double y) const { return xmin_ <= x && x <= xmax_ && ymin_ <= y && y <= ymax_; }

bool Bounds::intersects_line(double x1, double y1, double x2, double y2) const {
  if (contains_point(x1, y1) || contains_point(x2, y2)) return true;
  // For the area (0, 0, 10, 10) the segment (-5, 8)–(3, 20) gives true, although it crosses x = 0
  // at y = 15.5 and misses the area.
  return !(std::max(x1, x2) < xmin_ || std::min(x1, x2) > xmax_ || std::max(y1, y2) < ymin_ ||
           std::min(y1, y2) > ymax_);
}

int Bounds::region_code(double x, double y) const {
  int code = kInside;
  if (x < xmin_)
    code |= kLeft;
  else if (x > xmax_)
    code |= kRight;
  if (y < ymin_)
    code |= kBottom;
  else if (y > ymax_)
    code |= kTop;
  return code;
}

std::optional<std::array<double, 4>> Bounds::clip_line(double x1, double y1, double x2, double y2) const {
  int code1 = region_code(x1, y1), code2 = region_code(x2, y2);
  for (int step = 0; step < kMaxClipSteps; ++step) {
    if (code1 == kInside && code2 == kInside) return std::array{x1, y1, x2, y2};
    // A shared bit means both ends lie beyond the same side, so no part can be inside.
    if (code1 & code2) return std::nullopt;
    const bool first = code1 != kInside;
    const int out = first ? code1 : code2;
    double x = 0, y = 0;
    // In the area (0, 0, 100, 100), the segment (50, 50)–(150, 200) has its second end above and
    // to the right (code 10). Cutting at the top moves it to about (83.3, 100), which is inside,
    // so the right side needs no cut.
    if (out & kTop) {
      if (y2 == y1) return std::nullopt;
      x = x1 + (x2 - x1) * (ymax_ - y1) / (y2 - y1);
      // Set to the edge itself rather than computed, so rounding cannot leave the point above the
      // top when its code is taken again.
      y = ymax_;
    } else if (out & kBottom) {
      if (y2 == y1) return std::nullopt;
      x = x1 + (x2 - x1) * (ymin_ - y1) / (y2 - y1);
      y = ymin_;
    } else if (out & kRight) {
      if (x2 == x1) return std::nullopt;
      y = y1 + (y2 - y1) * (xmax_ - x1) / (x2 - x1);
      x = xmax_;
    } else {
      if (x2 == x1) return std::nullopt;
      y = y1 + (y2 - y1) * (xmin_ - x1) / (x2 - x1);
      x = xmin_;
    }
    if (first) {
      x1 = x, y1 = y;
      code1 = region_code(x1, y1);
    } else {
      x2 = x, y2 = y;
      code2 = region_code(x2, y2);
    }
  }
  // The last permitted step may have brought both ends inside.
  if (code1 == kInside && code2 == kInside) return std::array{x1, y1, x2, y2};
  return std::nullopt;
}

Bounds Bounds::expand(double margin) const { return {xmin_ - margin, ymin_ - margin, xmax_ + margin, ymax_ + margin}; }

std::optional<Bounds> Bounds::intersection(const Bounds& other) const {
  const double x0 = std::max(xmin_, other.xmin_), y0 = std::max(ymin_, other.ymin_);
  const double x1 = std::min(xmax_, other.xmax_), y1 = std::min(ymax_, other.ymax_);
  // Strict comparisons let areas that only touch through.
  if (x0 > x1 || y0 > y1) return std::nullopt;
  return Bounds(x0, y0, x1, y1);
}

Bounds Bounds::union_with(const Bounds& other) const {
  return {std::min(xmin_, other.xmin_), std::min(ymin_, other.ymin_), std::max(xmax_, other.xmax_),
          std::max(ymax_, other.ymax_)};
}

// A width of 301 gives 120 (120.4 cut), and a width below 2.5 gives 0.
int Bounds::calculate_width_mm() const { return static_cast<int>(std::trunc(width() / kDrawingUnitsPerMm)); }

std::string Bounds::to_string() const {
  using text::float_repr;
  return "Bounds(xmin=" + float_repr(xmin_) + ", ymin=" + float_repr(ymin_) + ", xmax=" + float_repr(xmax_) +
         ", ymax=" + float_repr(ymax_) + ")";
}

}  // namespace velto::dxf
