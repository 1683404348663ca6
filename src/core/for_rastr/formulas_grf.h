#pragma once
// A frame given in the calculation package's graphics coordinates (upper-left corner, width, height)
// as the bounding box of the same area in the coordinates of its DXF export. The graphics' y axis
// points down and the DXF y axis up; the shifts and scales relate the two systems.

#include "core/value/value.h"

namespace velto {

struct DxfBounds {
  double xmin = 0;
  double ymin = 0;
  double xmax = 0;
  double ymax = 0;

  bool operator==(const DxfBounds&) const = default;
};

// Each input is a number or a text with a decimal point or comma; a text that is no number fails with
// a ValueError.
DxfBounds frame_bounds_to_dxf(const Value& wx, const Value& wy, const Value& width, const Value& height,
                              double shift_x = 10, double shift_y = 140, double scale_x = 2, double scale_y = 2);

}  // namespace velto
