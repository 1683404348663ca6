#pragma once
// What every drawer of a region map shares while one document is drawn: the shift that brings the
// projected points near the origin, the border to clip to, and the size rules. One document is drawn
// at a time in a process.

#include <memory>

#include "domain/grid/geography.h"
#include "domain/grid/map/clip_polygon.h"

namespace velto::grid {

class BaseDxf {
 public:
  static constexpr double BASE_SIZE = 500;
  static constexpr double TEXT_HEIGHT_NORMAL = 0.8;
  static constexpr double TEXT_HEIGHT_SMALL = 0.7;

  virtual ~BaseDxf() = default;
  // Size factor of a drawer kind.
  virtual double SCALE_COEFFICIENT() const { return 1; }

  struct Context {
    double shift_x = 0;
    double shift_y = 0;
    std::shared_ptr<const ClipPolygon> clip_polygon;
  };
  static Context& context();

  static dxf::Point2 shift_point(MercatorPoint point);
  static dxf::Point2 shift_point(dxf::Point2 point);
  // 0.3 + 0.7 × U / 500, not clamped.
  static double voltage_coefficient(double u);
};

}  // namespace velto::grid
