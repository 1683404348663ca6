/*
 * Reads the frame's values as numbers, shifts its corner, then scales corner and size, with the
 * sign of y reversed on the way.
 */
#include "core/for_rastr/formulas_grf.h"

#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto {
namespace {

double read_real(const Value& value) {
  if (is_text(value)) return text::parse_double(text::replace(std::get<std::string>(value), ",", "."));
  return as_double(value);
}

}  // namespace

DxfBounds frame_bounds_to_dxf(const Value& wx, const Value& wy, const Value& width, const Value& height, double shift_x,
                              double shift_y, double scale_x, double scale_y) {
  const double x0 = read_real(wx) + shift_x;
  const double y0 = read_real(wy) - shift_y;
  DxfBounds box;
  box.xmin = x0 * scale_x;
  box.xmax = box.xmin + read_real(width) * scale_x;
  // With the default shift and scale, wy 40 and height 30 give y0 = -100, ymax = 200 and ymin =
  // 140.
  box.ymax = -y0 * scale_y;
  box.ymin = box.ymax - read_real(height) * scale_y;
  return box;
}

}  // namespace velto
