#pragma once
// The region border as a clipping polygon (GEOS, reentrant API): lines are cut to the part inside.

#include <memory>
#include <vector>

#include "core/dxf/r2010_document.h"

namespace velto::grid {

using Polyline = std::vector<dxf::Point2>;

struct Bounds2 {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

class ClipPolygon {
 public:
  // At least 3 points; the ring is closed when it is not.
  explicit ClipPolygon(const Polyline& ring);
  ~ClipPolygon();
  ClipPolygon(const ClipPolygon&) = delete;
  ClipPolygon& operator=(const ClipPolygon&) = delete;

  // The parts of the line inside the polygon that have at least 2 points (isolated touching points
  // dropped); nothing when the line lies outside.
  std::vector<Polyline> clip(const Polyline& line) const;
  Bounds2 bounds() const { return bounds_; }

 private:
  struct Geos;
  std::unique_ptr<Geos> geos_;
  Bounds2 bounds_;
};

}  // namespace velto::grid
