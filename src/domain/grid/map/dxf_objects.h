#pragma once
// The drawers of single grid objects on a region map: power lines as polylines per circuit cut at the
// border with their name along the line, substations as filled circles, stations as filled squares,
// and the underlay and border drawers. Drawers hold no state; ALL_CLASS_OBJ_DXF picks one by kind.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "domain/grid/bbox.h"
#include "domain/grid/map/dxf_context.h"

namespace velto::grid {

class BaseObject;
class PointObject;
class PowerLines;

class BaseDxfObject : public BaseDxf {
 public:
  // `point` (drawing units plus the shift) only for an object of the side list.
  void draw(const BaseObject& object, dxf::R2010Document& msp, double scale = 1.0,
            std::optional<dxf::Point2> point = std::nullopt) const {
    draw_energy_object(object, msp, scale, point);
  }
  virtual void draw_energy_object(const BaseObject& object, dxf::R2010Document& msp, double scale,
                                  std::optional<dxf::Point2> point) const;
  virtual void draw_geometry(const BaseObject&, std::optional<dxf::Point2>, dxf::R2010Document&, double) const {}
  virtual void draw_label(const BaseObject&, std::optional<dxf::Point2>, dxf::R2010Document&, double) const {}
};

// (width, height) in pixels of a PNG or JPEG file; a ValueError when the file is neither.
std::pair<int, int> image_pixel_size(const std::filesystem::path& file);

class MapDXF : public BaseDxfObject {
 public:
  // The JPEG, named in the drawing by its bare file name, over `box` (degrees).
  static void draw_map(dxf::R2010Document& msp, const BBox& box, const std::filesystem::path& image_file);
};

class BorderDXF : public BaseDxfObject {
 public:
  // Answers the projected, shifted ring.
  static Polyline draw_border(dxf::R2010Document& msp, const std::vector<LatLon>& border, double scale);
};

class PowerLineDxfObject : public BaseDxfObject {
 public:
  void draw_energy_object(const BaseObject& object, dxf::R2010Document& msp, double scale,
                          std::optional<dxf::Point2> point) const override;
  void draw_geometry(const BaseObject& object, std::optional<dxf::Point2> point, dxf::R2010Document& msp,
                     double scale) const override;
  void draw_label(const BaseObject& object, std::optional<dxf::Point2> point, dxf::R2010Document& msp,
                  double scale) const override;

  // One polyline per circuit, `offset_distance` apart, centred on the points. Answers the count made.
  static std::size_t draw_parallel_polylines(dxf::R2010Document& msp, const Polyline& points, int circuits = 1,
                                             double offset_distance = 1.0, const std::vector<double>& width = {0.0},
                                             const std::vector<std::string>& layer = {"Прочее"});
  // Moved sideways by the distance, positive to the left of the direction of travel.
  static Polyline offset_polyline_points(const Polyline& points, double offset_distance);
  static dxf::Point2 get_perpendicular_direction(dxf::Point2 p1, dxf::Point2 p2);
  // "2" → 2, "1;1" → 2, absent or anything else → 1.
  static int circuits_of(const std::map<std::string, std::string>* tags);
  // Degrees of the label at the middle vertex, turned to read left to right.
  static double label_angle(dxf::Point2 from, dxf::Point2 to);
};

class PointDxfObject : public BaseDxfObject {
 public:
  void draw_energy_object(const BaseObject& object, dxf::R2010Document& msp, double scale,
                          std::optional<dxf::Point2> point) const override;
  void draw_label(const BaseObject& object, std::optional<dxf::Point2> point, dxf::R2010Document& msp,
                  double scale) const override;
};

class SubstationDxfObject : public PointDxfObject {
 public:
  double SCALE_COEFFICIENT() const override { return 2; }
  void draw_geometry(const BaseObject& object, std::optional<dxf::Point2> point, dxf::R2010Document& msp,
                     double scale) const override;
};

class StationDxfObject : public PointDxfObject {
 public:
  double SCALE_COEFFICIENT() const override { return 3; }
  void draw_geometry(const BaseObject& object, std::optional<dxf::Point2> point, dxf::R2010Document& msp,
                     double scale) const override;
};

// Kind value ("Подстанция", "Станция", "ЛЭП") → its drawer.
const std::map<std::string, const BaseDxfObject*, std::less<>>& ALL_CLASS_OBJ_DXF();

}  // namespace velto::grid
