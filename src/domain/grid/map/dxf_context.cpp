/*
 * Keeps one process-wide drawing state and subtracts its shift from projected points, so
 * coordinates in the millions of metres become small ones near the origin of the drawing.
 */
#include "domain/grid/map/dxf_context.h"

#include "domain/grid/line_wires.h"

namespace velto::grid {

BaseDxf::Context& BaseDxf::context() {
  static Context shared;
  return shared;
}

dxf::Point2 BaseDxf::shift_point(MercatorPoint point) {
  return {point.first - context().shift_x, point.second - context().shift_y};
}

dxf::Point2 BaseDxf::shift_point(dxf::Point2 point) {
  return {point.x - context().shift_x, point.y - context().shift_y};
}

double BaseDxf::voltage_coefficient(double u) { return calculate_voltage_coefficient(u, 500, 0.3, 1); }

}  // namespace velto::grid
