#pragma once
// Maps DXF drawing coordinates (y upward) onto an SVG canvas in pixels (y downward): one scale for
// both axes, the area centred in the canvas inside the margin, the area's top edge at offset_y.
//
//   CoordinateTransformer t(Bounds(0, 0, 100, 100), 500, 500);  // margin 10: scale 4.8
//   t.transform_point(50, 50);                                  // → (250, 250)

#include <array>

#include "infrastructure/dxf/bounds.h"

namespace velto::dxf {

class CoordinateTransformer {
 public:
  // ValueError for a size of 0 or less, a negative margin, or a margin that leaves no room.
  CoordinateTransformer(const Bounds& bounds, int target_width, int target_height, int margin = 10);

  const Bounds& bounds() const { return bounds_; }
  int target_width() const { return target_width_; }
  int target_height() const { return target_height_; }
  int margin() const { return margin_; }

  // Pixels per drawing unit; 1.0 for an area without width or height.
  double scale() const;
  double scaled_width() const { return bounds_.width() * scale(); }
  double scaled_height() const { return bounds_.height() * scale(); }
  double offset_x() const;
  double offset_y() const;

  double transform_x(double x) const { return (x - bounds_.xmin()) * scale() + offset_x(); }
  double transform_y(double y) const { return (bounds_.ymax() - y) * scale() + offset_y(); }
  std::array<double, 2> transform_point(double x, double y) const { return {transform_x(x), transform_y(y)}; }
  double transform_length(double length) const { return length * scale(); }

  double inverse_transform_x(double x_svg) const { return (x_svg - offset_x()) / scale() + bounds_.xmin(); }
  double inverse_transform_y(double y_svg) const { return bounds_.ymax() - (y_svg - offset_y()) / scale(); }
  std::array<double, 2> inverse_transform_point(double x_svg, double y_svg) const {
    return {inverse_transform_x(x_svg), inverse_transform_y(y_svg)};
  }

 private:
  double available_width() const { return target_width_ - 2.0 * margin_; }
  double available_height() const { return target_height_ - 2.0 * margin_; }

  Bounds bounds_;
  int target_width_, target_height_, margin_;
};

}  // namespace velto::dxf
