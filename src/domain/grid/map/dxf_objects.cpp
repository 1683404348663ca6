/*
 * Draws the underlay, the border and the grid objects into the DXF document. Object drawers split
 * the work into geometry and label, and the registry at the end supplies one shared instance per
 * kind. An object is placed by its own coordinates, or by an explicit point in unshifted metres
 * when it has none. The shared shift is subtracted on the way, and the clip polygon, held in
 * shifted coordinates, cuts lines and steers their labels but is not applied to stations and
 * substations.
 */
#include "domain/grid/map/dxf_objects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/docx/image_info.h"
#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/grid/energy_objects.h"
#include "domain/grid/map/dxf_layers.h"
#include "domain/grid/voltage_text.h"

namespace velto::grid {
namespace {

// The object must have a name, since the pointer is followed without a check.
const std::string& short_name(const BaseObject& object) { return object.name->short_name; }

// False for empty text, so std::stoi in circuits_of is never given an empty string or a sign.
bool only_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Polyline shifted(const std::vector<MercatorPoint>& points) {
  Polyline out;
  out.reserve(points.size());
  for (const MercatorPoint& p : points) out.push_back(BaseDxf::shift_point(p));
  return out;
}

// The piece cut at the border: the parts inside, or the whole piece without a border.
std::vector<Polyline> clipped(Polyline points) {
  const auto& polygon = BaseDxf::context().clip_polygon;
  if (!polygon) return {std::move(points)};
  return polygon->clip(points);
}

}  // namespace

void BaseDxfObject::draw_energy_object(const BaseObject& object, dxf::R2010Document& msp, double scale,
                                       std::optional<dxf::Point2> point) const {
  draw_geometry(object, point, msp, scale);
  draw_label(object, point, msp, scale);
}

std::pair<int, int> image_pixel_size(const std::filesystem::path& file) {
  const auto info = docx::read_image_info(fs::read_file_bytes(file));
  // An image whose size cannot be read stops the drawing here, before anything is added to the
  // document.
  if (!info) throw ValueError("Не удалось прочитать размер изображения: " + text::path_text(file));
  return {info->width_px, info->height_px};
}

void MapDXF::draw_map(dxf::R2010Document& msp, const BBox& box, const std::filesystem::path& image_file) {
  const auto [width, height] = image_pixel_size(image_file);
  // The picture lies beside the drawing and is named by its bare file name.
  const std::string definition = msp.add_image_definition(text::path_text(image_file.filename()), width, height);
  // The box is ordered min lon, min lat, max lon, max lat, so this is the lower left corner and
  // the next line the upper right.
  const MercatorPoint low = BaseGeo::transform_coordinates(box[0], box[1]);
  const MercatorPoint high = BaseGeo::transform_coordinates(box[2], box[3]);
  // Only the insertion point is shifted; width and height are differences, in which the shift
  // cancels out. The picture is sized by the box, not by its pixels.
  msp.add_image(definition, shift_point(low), high.first - low.first, high.second - low.second,
                DxfLayers::LAYER_NAME_SUBSTRATE);
}

Polyline BorderDXF::draw_border(dxf::R2010Document& msp, const std::vector<LatLon>& border, double scale) {
  Polyline ring;
  ring.reserve(border.size());
  // The pairs hold latitude first, while transform_coordinates takes longitude first. The ring is
  // returned shifted, so it can serve directly as the clip polygon for shifted lines.
  for (const auto& [lat, lon] : border) ring.push_back(shift_point(BaseGeo::transform_coordinates(lon, lat)));
  msp.add_lwpolyline(ring, DxfLayers::LAYER_NAME_BORDER, true, 0.2 * BASE_SIZE * scale);
  return ring;
}

// Power lines.

int PowerLineDxfObject::circuits_of(const std::map<std::string, std::string>* tags) {
  // Missing tags or a missing "circuits" entry mean one circuit. "3" gives 3 and "1;1" gives 2,
  // while other text such as "2;1" falls back to 1.
  if (tags == nullptr) return 1;
  const auto it = tags->find("circuits");
  if (it == tags->end()) return 1;
  if (only_digits(it->second)) return std::stoi(it->second);
  return it->second == "1;1" ? 2 : 1;
}

// The unit normal to the left of the direction of travel: from (0, 0) to (10, 0) it is (0, 1).
// Coinciding points have no direction, and the fixed answer avoids dividing by zero.
dxf::Point2 PowerLineDxfObject::get_perpendicular_direction(dxf::Point2 p1, dxf::Point2 p2) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return {0, 1};
  return {-dy / length, dx / length};
}

// Moves each vertex along its normal, to the left for a positive distance. For (0, 0), (10, 0),
// (10, 10) and distance 1, the ends move to (0, 1) and (9, 10), and the corner, using the averaged
// normal, to about (9.29, 0.71). The vertex itself moves by exactly the distance, so parallel
// lines run closer together next to sharp bends.
Polyline PowerLineDxfObject::offset_polyline_points(const Polyline& points, double offset_distance) {
  if (points.size() < 2) return points;
  Polyline out(points.size());
  const std::size_t last = points.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    dxf::Point2 normal;
    if (i == 0) {
      normal = get_perpendicular_direction(points[0], points[1]);
    } else if (i == last) {
      normal = get_perpendicular_direction(points[last - 1], points[last]);
    } else {
      const dxf::Point2 a = get_perpendicular_direction(points[i - 1], points[i]);
      const dxf::Point2 b = get_perpendicular_direction(points[i], points[i + 1]);
      const double x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
      const double length = std::hypot(x, y);
      // Where the line turns straight back the two normals cancel out, so the first one is used
      // instead of dividing by zero.
      normal = length == 0 ? a : dxf::Point2{x / length, y / length};
    }
    out[i] = {points[i].x + normal.x * offset_distance, points[i].y + normal.y * offset_distance};
  }
  return out;
}

// Returns the number of polylines added. If there are more circuits than widths or layers, the
// last entry serves the rest; empty lists mean no width and the default layer.
std::size_t PowerLineDxfObject::draw_parallel_polylines(dxf::R2010Document& msp, const Polyline& points,
                                                        int circuits, double offset_distance,
                                                        const std::vector<double>& width,
                                                        const std::vector<std::string>& layer) {
  if (points.size() < 2) throw ValueError("Необходимо минимум 2 точки для создания полилинии");
  const auto width_of = [&](int i) { return width.empty() ? 0.0 : width[std::min<std::size_t>(i, width.size() - 1)]; };
  const auto layer_of = [&](int i) {
    return layer.empty() ? std::string(DxfLayers::LAYER_NAME_DEFAULT) : layer[std::min<std::size_t>(i, layer.size() - 1)];
  };
  const auto add = [&](const Polyline& line, int i) {
    const double w = width_of(i);
    msp.add_lwpolyline(line, layer_of(i), false, w > 0 ? std::optional<double>(w) : std::nullopt);
  };
  if (circuits == 1) {
    add(points, 0);
    return 1;
  }
  std::size_t made = 0;
  for (int i = 0; i < circuits; ++i) {
    // Centres the bundle on the original line: three circuits spaced 300 apart get -300, 0 and
    // 300, two get -150 and 150.
    const double offset = -(circuits - 1) * offset_distance / 2 + i * offset_distance;
    add(offset_polyline_points(points, offset), i);
    ++made;
  }
  return made;
}

double PowerLineDxfObject::label_angle(dxf::Point2 from, dxf::Point2 to) {
  double angle = std::atan2(to.y - from.y, to.x - from.x) * 180 / std::numbers::pi;
  // Keeps the text from being upside down: 135 becomes 315, which reads like -45, and -135 becomes
  // 45. Exactly 90 or -90 stays.
  if (angle < -90 || angle > 90) angle += 180;
  return angle;
}

void PowerLineDxfObject::draw_energy_object(const BaseObject& object, dxf::R2010Document& msp, double scale,
                                            std::optional<dxf::Point2> point) const {
  // A given point means the line is an entry in the list of objects without coordinates, so there
  // is no route to draw and only its name appears.
  if (!point) draw_geometry(object, point, msp, scale);
  draw_label(object, point, msp, scale);
}

void PowerLineDxfObject::draw_geometry(const BaseObject& object, std::optional<dxf::Point2>, dxf::R2010Document& msp,
                                       double scale) const {
  const auto& line = static_cast<const PowerLines&>(object);
  const std::string layer = DxfLayers::get_layer_name("ЛЭП", line.u_nom);
  const double width = 50 * voltage_coefficient(line.u_nom) * scale;
  for (const GeoLine& piece : line.all_geo) {
    const auto points = piece.points();
    if (!points || points->size() < 2) continue;
    const auto* tags = piece.tags_osm ? &*piece.tags_osm : nullptr;
    const int circuits = circuits_of(tags);
    // Starts with the line's own voltage for all circuits; the voltage tag may replace the first
    // entries below. At least one entry is kept so that the lists are not empty.
    std::vector<std::string> layers(static_cast<std::size_t>(std::max(circuits, 1)), layer);
    std::vector<double> widths(layers.size(), width);
    if (circuits > 1 && tags != nullptr && tags->contains("voltage")) {
      const std::set<double> found = ParsingUStr::get_u_nom(std::string_view(tags->at("voltage")), true);
      if (found.size() > 1) {
        // The set is in ascending order, so reading it backwards puts the highest voltage first.
        // With 110 and 220 found on three circuits, the first gets 220, the second 110, and the
        // third keeps the line's own voltage.
        const std::vector<double> voltages(found.rbegin(), found.rend());
        for (std::size_t i = 0; i < voltages.size() && i < layers.size(); ++i) {
          layers[i] = DxfLayers::get_layer_name("ЛЭП", voltages[i]);
          widths[i] = 50 * voltage_coefficient(voltages[i]) * scale;
        }
      }
    }
    // Shifting must come before clipping, as the polygon is in shifted coordinates. Parallel
    // circuits are then built from each cut part, spaced by three widths of the line's nominal
    // voltage even when the tag assigned others.
    for (const Polyline& part : clipped(shifted(*points))) {
      draw_parallel_polylines(msp, part, circuits, 3 * width, widths, layers);
    }
  }
}

void PowerLineDxfObject::draw_label(const BaseObject& object, std::optional<dxf::Point2> point,
                                    dxf::R2010Document& msp, double scale) const {
  const auto& line = static_cast<const PowerLines&>(object);
  const double height = 350 * voltage_coefficient(line.u_nom) * scale;
  const std::string layer = DxfLayers::get_label_layer_name("ЛЭП", line.u_nom);
  if (point) {
    const dxf::Point2 place = shift_point(*point);
    msp.add_mtext({short_name(line), {place.x + 500 * scale, place.y}, height}, layer);
    return;
  }
  // The longest piece is the one with the most points, not the most metres; the first wins a tie.
  const GeoLine* longest = nullptr;
  for (const GeoLine& piece : line.all_geo) {
    if (!piece.coordinates || piece.coordinates->size() < 2) continue;
    if (longest == nullptr || piece.coordinates->size() > longest->coordinates->size()) longest = &piece;
  }
  if (longest == nullptr) return;
  Polyline points = shifted(*longest->points());
  if (BaseDxf::context().clip_polygon) {
    std::vector<Polyline> parts = BaseDxf::context().clip_polygon->clip(points);
    // With no part inside the border, the line gets no label.
    if (parts.empty()) return;
    const auto best = std::max_element(parts.begin(), parts.end(),
                                       [](const Polyline& a, const Polyline& b) { return a.size() < b.size(); });
    points = std::move(*best);
  }
  if (points.size() < 2) return;
  // With at least two points the index is at least 1, so the preceding point exists. Two points
  // place the label at the second, five at the third.
  const std::size_t middle = points.size() / 2;
  const double angle = label_angle(points[middle - 1], points[middle]);
  msp.add_mtext({short_name(line), points[middle], height, dxf::Attachment::top_left, angle}, layer);
}

// Stations and substations.

namespace {

// The resolved position of a station or substation: place is already shifted, v is the voltage
// coefficient and k the size factor that the drawers multiply by it.
struct PointPlace {
  dxf::Point2 place;
  std::string layer;
  double v = 0;
  double k = 0;
};

// An explicit point takes precedence over the object's own coordinates. The object must be a
// PointObject, because the static_cast does not check it.
std::optional<PointPlace> point_place(const BaseObject& object, std::optional<dxf::Point2> point, double scale) {
  const auto& located = static_cast<const PointObject&>(object);
  dxf::Point2 raw;
  if (point) {
    raw = *point;
  } else if (located.geo) {
    const MercatorPoint p = located.geo->point();
    raw = {p.first, p.second};
  }
  // A zero in either coordinate counts as no position. The test has to use unshifted values,
  // because after the shift the westernmost object legitimately has x = 0.
  if (raw.x == 0 || raw.y == 0) return std::nullopt;
  const char* kind = dynamic_cast<const Station*>(&object) != nullptr ? "Станция" : "Подстанция";
  PointPlace place{BaseDxf::shift_point(raw), DxfLayers::get_layer_name(kind, object.u_nom),
                   BaseDxf::voltage_coefficient(object.u_nom), scale};
  // Objects on the default layer, such as those below 35 kV, are drawn at a third of the size.
  if (place.layer == DxfLayers::LAYER_NAME_DEFAULT) place.k = scale / 3;
  return place;
}

}  // namespace

void PointDxfObject::draw_energy_object(const BaseObject& object, dxf::R2010Document& msp, double scale,
                                        std::optional<dxf::Point2> point) const {
  if (!point_place(object, point, scale)) return;
  draw_geometry(object, point, msp, scale);
  draw_label(object, point, msp, scale);
}

void PointDxfObject::draw_label(const BaseObject& object, std::optional<dxf::Point2> point, dxf::R2010Document& msp,
                                double scale) const {
  const auto p = point_place(object, point, scale);
  if (!p) return;
  // The text starts 1000 v k from the centre, which clears the circle by 500 v k and the station
  // square by 250 v k. At 110 kV and scale 1 that is 454 m, with text 181.6 m high.
  msp.add_mtext({short_name(object), {p->place.x + 1000 * p->v * p->k, p->place.y}, 400 * p->v * p->k}, p->layer);
}

void SubstationDxfObject::draw_geometry(const BaseObject& object, std::optional<dxf::Point2> point,
                                        dxf::R2010Document& msp, double scale) const {
  const auto p = point_place(object, point, scale);
  if (!p) return;
  // At 110 kV and scale 1 the radius is 500 × 0.454 = 227 m.
  const double radius = 500 * p->v * p->k;
  msp.add_circle(p->place, radius, p->layer);
  msp.add_solid_hatch({dxf::ArcEdge{p->place, radius, 0, 360}}, p->layer);
}

void StationDxfObject::draw_geometry(const BaseObject& object, std::optional<dxf::Point2> point,
                                     dxf::R2010Document& msp, double scale) const {
  const auto p = point_place(object, point, scale);
  if (!p) return;
  const double r = 750 * p->v * p->k;
  const double x = p->place.x, y = p->place.y;
  // The fifth corner repeats the first, so the pairs taken below yield four edges and a closed
  // hatch boundary.
  const Polyline corners{{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}, {x - r, y - r}};
  msp.add_lwpolyline(corners, p->layer);
  std::vector<dxf::HatchEdge> edges;
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) edges.emplace_back(dxf::LineEdge{corners[i], corners[i + 1]});
  msp.add_solid_hatch(edges, p->layer);
}

// Built on the first call and kept until the process ends. The map holds plain pointers to the
// static drawers, which are declared before it and so outlive it. The keys must match the kind
// strings passed by DxfDrawer.
const std::map<std::string, const BaseDxfObject*, std::less<>>& ALL_CLASS_OBJ_DXF() {
  static const SubstationDxfObject substation;
  static const StationDxfObject station;
  static const PowerLineDxfObject line;
  static const std::map<std::string, const BaseDxfObject*, std::less<>> registry{
      {"Подстанция", &substation}, {"Станция", &station}, {"ЛЭП", &line}};
  return registry;
}

}  // namespace velto::grid
