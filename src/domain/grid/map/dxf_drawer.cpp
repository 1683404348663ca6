/*
 * Builds the map document in stages: the constructor sets the header, shared shift and layers, the
 * underlay and border follow, and draw_structure then places the objects and lays out the title,
 * legend, scale bar and frame. Symbols and the legend are sized from unit(), while the title,
 * scale bar and title block use f, 1/297 of the frame's longer side. The border has to come before
 * the structure, because its ring becomes the shared clip polygon that cuts the lines and replaces
 * the extent used for the layout. The shift and polygon are process-wide, so constructing a second
 * drawer changes them for the first.
 */
#include "domain/grid/map/dxf_drawer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "core/error/error.h"
#include "core/text/local_time.h"
#include "core/text/path_text.h"
#include "domain/grid/grid_log.h"
#include "domain/grid/map/dxf_layers.h"
#include "domain/grid/map/dxf_objects.h"
#include "domain/grid/structure.h"

namespace velto::grid {
namespace {

using dxf::Attachment;
using dxf::Point2;

// The kind must be one of the three registry keys; at() throws std::out_of_range for another
// string.
const BaseDxfObject& drawer_for(std::string_view kind) { return *ALL_CLASS_OBJ_DXF().at(std::string(kind)); }

bool has_no_coordinates(const PointObject& point) { return !point.geo || point.geo->not_coordinate(); }

Polyline rectangle(double left, double bottom, double right, double top) {
  return {{left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}};
}

// Only neighbouring points are joined, so the ring must repeat its first point at the end. The
// five points of rectangle() give four edges.
std::vector<dxf::HatchEdge> edges_of(const Polyline& ring) {
  std::vector<dxf::HatchEdge> edges;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) edges.emplace_back(dxf::LineEdge{ring[i], ring[i + 1]});
  return edges;
}

// Distinct voltages of 35 kV or more, highest first.
template <class Objects>
std::vector<double> legend_voltages(const Objects& objects) {
  // The set removes duplicates and sorts in descending order: 110, 220, 110, 10 gives 220, 110.
  std::set<double, std::greater<>> found;
  for (const auto& object : objects) {
    if (object->u_nom >= 35) found.insert(object->u_nom);
  }
  return {found.begin(), found.end()};
}

}  // namespace

DxfDrawer::DxfDrawer(const Structure& structure_, int scale_, std::string region_, double map_transparency)
    : structure(structure_), scale(scale_), region(std::move(region_)), adm_coordinates(structure_) {
  doc.set_header_text("$DWGCODEPAGE", "UTF-8");
  doc.set_standard_font("unicode");
  // Without coordinates there is no shift and no layer table; the error flag set here makes
  // draw_structure return at once.
  if (!adm_coordinates) {
    error = true;
    grid_logger()->info("Нет координат для построения DXF");
    return;
  }
  // The null polygon matters as much as the shift: the context outlives a drawer, and a border
  // left from an earlier document would otherwise clip this one.
  BaseDxf::context() = {adm_coordinates.extreme_params.min_x, adm_coordinates.extreme_params.min_y, nullptr};
  DxfLayers::create_all_layers(doc);
  // Has to follow create_all_layers, which creates the underlay layer with its own transparency of
  // 0.5.
  doc.set_layer_transparency(DxfLayers::LAYER_NAME_SUBSTRATE, map_transparency);
}

double DxfDrawer::unit() const { return BaseDxf::BASE_SIZE * scale; }

std::pair<int, int> DxfDrawer::get_image_size(const std::filesystem::path& file) { return image_pixel_size(file); }

void DxfDrawer::draw_map_region(const BBox& bbox, const std::filesystem::path& file_name) {
  MapDXF::draw_map(doc, bbox, file_name);
}

void DxfDrawer::draw_border_region(const std::vector<LatLon>& border) {
  if (border.empty()) return;
  const Polyline ring = BorderDXF::draw_border(doc, border, scale);
  // One or two points enclose no area, so such a border is drawn but does not clip.
  if (ring.size() >= 3) BaseDxf::context().clip_polygon = std::make_shared<const ClipPolygon>(ring);
}

// The clip polygon is already in shifted coordinates. Without one the extent starts at (0, 0),
// because the shift is exactly its minimum corner.
Bounds2 DxfDrawer::effective_bounds() const {
  if (const auto& polygon = BaseDxf::context().clip_polygon) return polygon->bounds();
  const ExtremeParams& e = adm_coordinates.extreme_params;
  return {0, 0, e.max_x - e.min_x, e.max_y - e.min_y};
}

// Adds margins to the content, then widens one side to reach A4 proportions. Content of 29700 ×
// 14850 m with s = 500 gives a = 100, left -1000, right 49700, bottom -4000 and top 17850. The
// ratio 50700 / 21850 exceeds 297 / 210, so the height grows to about 35848 and the bottom moves
// down to about -8200.
MapFrame DxfDrawer::compute_frame(const Bounds2& b, double s) {
  double d = std::max(b.max_x - b.min_x, b.max_y - b.min_y);
  // A single object has a zero extent; 100 symbol units stand in for it so that the margins based
  // on a do not collapse.
  if (d == 0) d = 100 * s;
  const double a = d / 297;
  const double left = b.min_x - 10 * a, right = b.max_x + 40 * s;
  const double bottom = b.min_y - 40 * a, top = b.max_y + 30 * a;
  const double width = right - left, height = top - bottom;
  const double ratio = width >= height ? 297.0 / 210.0 : 210.0 / 297.0;
  double frame_width = width, frame_height = height;
  if (width / height > ratio) {
    frame_height = width / ratio;
  } else {
    frame_width = height * ratio;
  }
  // Of the added length, 30 % goes to the left or bottom and 70 % to the right or top. Only one of
  // the two differences is non-zero, since just one side was extended.
  const double frame_left = left - 0.3 * (frame_width - width);
  const double frame_bottom = bottom - 0.3 * (frame_height - height);
  return {frame_left, frame_bottom, frame_left + frame_width, frame_bottom + frame_height};
}

// Takes the listed length nearest to the target, then steps down until the bar and six text
// heights fit. A target of 30000 m picks 20 km; with 21000 m allowed and text 210 m high, 20000 +
// 1260 is too wide and the result is 10. The result never drops below 1 km, even if that does not
// fit.
double DxfDrawer::scale_bar_km(double target_m, double max_width, double text_height) {
  static constexpr double kLengths[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  std::size_t best = 0;
  for (std::size_t i = 1; i < std::size(kLengths); ++i) {
    // The strict comparison keeps the shorter length on a tie: 1500 m gives 1 km, not 2.
    if (std::abs(kLengths[i] * 1000 - target_m) < std::abs(kLengths[best] * 1000 - target_m)) best = i;
  }
  while (best > 0 && kLengths[best] * 1000 + 6 * text_height > max_width) --best;
  return kLengths[best];
}

void DxfDrawer::draw_structure() {
  if (error) return;
  // Borrowed pointers to objects owned by the structure, collected as lines, stations,
  // substations.
  std::vector<const BaseObject*> without_coordinates;
  for (const auto& line : structure.power_lines) {
    if (line->all_geo.empty()) {
      without_coordinates.push_back(line.get());
    } else {
      drawer_for("ЛЭП").draw(*line, doc, scale);
    }
  }
  for (const auto& station : structure.stations) {
    if (has_no_coordinates(*station)) {
      without_coordinates.push_back(station.get());
    } else {
      drawer_for("Станция").draw(*station, doc, scale);
    }
  }
  for (const auto& substation : structure.substations) {
    if (has_no_coordinates(*substation)) {
      without_coordinates.push_back(substation.get());
    } else {
      drawer_for("Подстанция").draw(*substation, doc, scale);
    }
  }

  const double s = unit();
  // Read only after the border has been drawn, so that the layout follows the clip polygon when
  // there is one.
  const Bounds2 bounds = effective_bounds();
  const MapFrame frame = compute_frame(bounds, s);
  const double f = std::max(frame.right - frame.left, frame.top - frame.bottom) / 297;
  draw_title_at((frame.left + frame.right) / 2, frame.top - 4 * f - 10 * f, f);
  const double legend_x = frame.right + 2 * s;
  // Level with the top of the content, but at least two symbol units below the top of the frame.
  const double legend_top = std::min(bounds.max_y, frame.top - 2 * s);
  // The legend's height depends on how many voltages occur, so it must be drawn before the list
  // below it can be placed.
  const double legend_height = draw_legend_at(legend_x, legend_top);
  if (!without_coordinates.empty()) {
    // Reversing puts substations first, then stations, then lines, with the last object collected
    // in each group on top.
    std::reverse(without_coordinates.begin(), without_coordinates.end());
    draw_objs_no_coords(legend_x, legend_top - legend_height - 2 * s, without_coordinates);
  }
  // Taking 8 f off the width leaves 4 f free on both sides of the frame.
  draw_scale_bar_at(frame.left + 4 * f, frame.bottom + 8 * f, (frame.right - frame.left) - 8 * f, f);
  // Must equal the t inside draw_title_block_at: 24 t is the block's height, and y0 is its top.
  // The block's bottom then lies 4 f above the scale bar's top argument, clear of the bar's
  // labels, which reach about 2.5 f above it.
  const double t = 0.7 * f;
  draw_title_block_at(frame.left + 4 * f, frame.bottom + 8 * f + 4 * f + 24 * t, f);
  draw_frame(frame);
}

void DxfDrawer::draw_title_at(double x, double y, double f) {
  doc.add_mtext({"План схема", {x, y}, 5 * f, Attachment::top_center}, DxfLayers::LAYER_NAME_TITLE);
  if (!region.empty()) {
    // The region name hangs 8 f below the top of the heading, 1.6 times the heading's text height.
    doc.add_mtext({region, {x, y - 1.6 * 5 * f}, 3.33 * f, Attachment::top_center}, DxfLayers::LAYER_NAME_TITLE);
  }
}

// Draws downwards from y_top and returns the height used. A kind without voltages takes no space,
// so with none at all the result is 5.25 s, the heading's share.
double DxfDrawer::draw_legend_at(double x, double y_top) {
  const double s = unit();
  doc.add_mtext({"Условные обозначения", {x, y_top}, s * 0.9 * 1.2}, DxfLayers::LAYER_NAME_LEGEND);
  double y = y_top - 5.25 * s;
  const std::vector<std::pair<const char*, std::vector<double>>> kinds{
      {"ПС", legend_voltages(structure.substations)},
      {"Станция", legend_voltages(structure.stations)},
      {"ЛЭП", legend_voltages(structure.power_lines)}};
  for (const auto& [label, voltages] : kinds) {
    if (voltages.empty()) continue;
    const std::string_view label_text(label);
    // Layer names use the full kind, so the short substation label has to be translated before
    // get_layer_name; otherwise the symbol would be put on a layer that create_all_layers never
    // made.
    const char* kind_value = label_text == "ПС" ? "Подстанция" : label_text == "Станция" ? "Станция" : "ЛЭП";
    for (const double u : voltages) {
      const double v = BaseDxf::voltage_coefficient(u);
      const std::string layer = DxfLayers::get_layer_name(kind_value, u);
      // The symbol is 2 s v wide and the text starts half of s v after it; the wider station
      // square resets this below.
      double text_x = x + 2 * s * v + 0.5 * s * v;
      if (label_text == "ПС") {
        const Point2 centre{x + s * v, y - s * v};
        doc.add_circle(centre, s * v, layer);
        doc.add_solid_hatch({dxf::ArcEdge{centre, s * v, 0, 360}}, layer);
      } else if (label_text == "Станция") {
        // The legend symbols repeat the map's sizes: 1.5 s v equals the 750 × v × scale half side
        // in StationDxfObject, and the circle and line samples match their drawers too. Change
        // them together.
        const double r = 1.5 * s * v;
        const Point2 c{x + r, y - r};
        const Polyline square = rectangle(c.x - r, c.y - r, c.x + r, c.y + r);
        doc.add_lwpolyline(square, layer);
        doc.add_solid_hatch(edges_of(square), layer);
        text_x = x + 3 * s * v + 0.5 * s * v;
      } else {
        doc.add_lwpolyline({{x, y - s * v}, {x + 2 * s * v, y - s * v}}, layer, false, s * v / 10);
      }
      doc.add_mtext({std::string(label) + " " + map_number_text(u) + " кВ", {text_x, y - s * v},
                     0.8 * s * v, Attachment::middle_left},
                    layer);
      // The fixed step of 3.5 s holds until v passes 1.4. At 110 kV v is 0.454, so 2.5 v is only
      // 1.135 and the fixed step applies.
      y -= std::max(3.5 * s, 2.5 * s * v);
    }
    y -= 1.75 * s;
  }
  return y_top - y;
}

void DxfDrawer::draw_objs_no_coords(double x, double y, const std::vector<const BaseObject*>& objects) {
  const double s = unit();
  doc.add_mtext({"Объекты без координат", {x, y}, s * 0.9 * 1.2}, DxfLayers::LAYER_NAME_LEGEND);
  y -= 2.5 * s * 0.9 * 1.2;
  const BaseDxf::Context& context = BaseDxf::context();
  for (const BaseObject* object : objects) {
    // Anything that is neither a line nor a station counts as a substation, which holds because
    // draw_structure collects only these three kinds.
    const char* kind = dynamic_cast<const PowerLines*>(object) != nullptr ? "ЛЭП"
                       : dynamic_cast<const Station*>(object) != nullptr ? "Станция"
                                                                          : "Подстанция";
    // The drawers subtract the shared shift from the point they get, so it is added here first;
    // without that the entry would land far outside the sheet.
    drawer_for(kind).draw(*object, doc, scale, Point2{x + context.shift_x, y + context.shift_y});
    // An unknown voltage of 0 is spaced as if its coefficient were 1, which gives a row of 2.5 s.
    const double v = object->u_nom != 0 ? BaseDxf::voltage_coefficient(object->u_nom) : 1.0;
    y -= std::max(1.5 * s, 2.5 * s * v);
  }
}

void DxfDrawer::draw_scale_bar_at(double x, double top, double max_width, double f) {
  const std::string_view layer = DxfLayers::LAYER_NAME_SCALE_BAR;
  const double bar_height = 1.5 * f, h = 2.1 * f;
  const double centre = top - f;
  const Bounds2 bounds = effective_bounds();
  // Aims at a fifth of the content's width: 150 km of content gives a target of 30000 m and, if it
  // fits, a 20 km bar with four 5 km segments.
  const double km = scale_bar_km(0.2 * (bounds.max_x - bounds.min_x), max_width, h);
  const double length = km * 1000, segment = length / 4;
  for (int i = 0; i < 4; ++i) {
    const Polyline box =
        rectangle(x + i * segment, centre - bar_height / 2, x + (i + 1) * segment, centre + bar_height / 2);
    doc.add_lwpolyline(box, layer);
    // Fills the first and third segments, giving the alternating pattern of a ruler.
    if (i % 2 == 0) doc.add_solid_hatch(edges_of(box), layer, 7);
  }
  const double label_y = centre + bar_height / 2 + 0.3 * h;
  doc.add_mtext({"0", {x, label_y}, h, Attachment::bottom_center}, layer);
  doc.add_mtext({map_number_text(km) + " км", {x + length, label_y}, h, Attachment::bottom_center}, layer);
  doc.add_mtext({map_number_text(km / 2), {x + length / 2, label_y}, 0.8 * h, Attachment::bottom_center}, layer);
}

// (x0, y0) is the top left corner. The block is 90 t wide and 24 t high: 15 t for the heading and
// 9 t for a lower row split in half at 45 t.
void DxfDrawer::draw_title_block_at(double x0, double y0, double f) {
  const std::string_view layer = DxfLayers::LAYER_NAME_TITLE_BLOCK;
  const double t = 0.7 * f;
  doc.add_lwpolyline(rectangle(x0, y0 - 24 * t, x0 + 90 * t, y0), layer);
  const double separator = y0 - 15 * t;
  doc.add_lwpolyline({{x0, separator}, {x0 + 90 * t, separator}}, layer);
  doc.add_lwpolyline({{x0 + 45 * t, separator}, {x0 + 45 * t, y0 - 24 * t}}, layer);
  doc.add_mtext({"Схема электрических сетей", {x0 + 4 * t, y0 - 4 * t}, 4.25 * t}, layer);
  // The local date at drawing time, so the same structure drawn on another day gives a different
  // document.
  const std::string today = text::format_local_time(std::chrono::system_clock::now(), "%d.%m.%Y");
  doc.add_mtext({"Дата: " + today, {x0 + 4 * t, separator - 2.4 * t}, 3.5 * t}, layer);
  doc.add_mtext({"Масштаб: 1:" + std::to_string(scale), {x0 + 45 * t + 4 * t, separator - 2.4 * t}, 3.5 * t}, layer);
}

void DxfDrawer::draw_frame(const MapFrame& frame) {
  doc.add_lwpolyline(rectangle(frame.left, frame.bottom, frame.right, frame.top), DxfLayers::LAYER_NAME_FRAME, false,
                     0.3 * unit());
}

void DxfDrawer::save(const std::filesystem::path& path) const {
  try {
    doc.save(path);
  } catch (const std::exception& e) {
    // The new error names the path and keeps the original message, which alone might not tell
    // which file failed.
    rethrow_as(ValueError("Ошибка при сохранении DXF файла " + text::path_text(path) + ": " + e.what()));
  }
  grid_logger()->info("DXF файл успешно сохранен: {}", text::path_text(path));
}

}  // namespace velto::grid
