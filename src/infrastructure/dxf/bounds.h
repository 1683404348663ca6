#pragma once
// A rectangle of a drawing in DXF drawing units (y upward): the area a picture shows. Immutable;
// edges count as inside.
//
//   const Bounds area(0, 0, 100, 100);
//   area.clip_line(-10, 50, 110, 50);  // → (0, 50, 100, 50)

#include <array>
#include <optional>
#include <string>

namespace velto::dxf {

// Drawing units per millimetre of the default picture width.
inline constexpr double kDrawingUnitsPerMm = 2.5;

class Bounds {
 public:
  // ValueError "xmin (…) не может быть больше xmax (…)" or the same for y (x tested first).
  Bounds(double xmin, double ymin, double xmax, double ymax);

  double xmin() const { return xmin_; }
  double ymin() const { return ymin_; }
  double xmax() const { return xmax_; }
  double ymax() const { return ymax_; }
  double width() const { return xmax_ - xmin_; }
  double height() const { return ymax_ - ymin_; }
  std::array<double, 2> center() const { return {(xmin_ + xmax_) / 2, (ymin_ + ymax_) / 2}; }
  double area() const { return width() * height(); }

  bool contains_point(double x, double y) const;
  // A fast box-overlap test: a segment passing outside near a corner counts as intersecting.
  bool intersects_line(double x1, double y1, double x2, double y2) const;
  // The part of the segment inside (Cohen–Sutherland), or nothing.
  std::optional<std::array<double, 4>> clip_line(double x1, double y1, double x2, double y2) const;

  // Every side moved outward by `margin` (inward when negative; ValueError when that inverts it).
  Bounds expand(double margin) const;
  // The overlap (touching edges give a zero width or height), or nothing when disjoint.
  std::optional<Bounds> intersection(const Bounds& other) const;
  Bounds union_with(const Bounds& other) const;

  // The default picture width in whole millimetres: width / 2.5 cut toward zero.
  int calculate_width_mm() const;

  // "Bounds(xmin=…, ymin=…, xmax=…, ymax=…)".
  std::string to_string() const;

  bool operator==(const Bounds&) const = default;

 private:
  int region_code(double x, double y) const;

  double xmin_, ymin_, xmax_, ymax_;
};

}  // namespace velto::dxf
