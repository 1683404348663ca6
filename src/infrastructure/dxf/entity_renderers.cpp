/*
 * Turns drawing entities into SVG elements appended to a given parent node. create_renderer picks
 * a renderer by type name, and its render converts drawing coordinates through transformer_ before
 * writing attributes. Lines and polylines are first cut to bounds_ while still in drawing
 * coordinates, and add no element when nothing is left; circles, arcs and texts are written uncut.
 * Outlines get their colour and dashes from set_stroke, texts their fill from text_element.
 */
#include "infrastructure/dxf/entity_renderers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "infrastructure/dxf/mtext_plain_text.h"
#include "infrastructure/dxf/svg_document.h"

namespace velto::dxf {
namespace {

auto entity_renderers_logger() {
  static auto log = log::get("velto.infrastructure.dxf.entity_renderers");
  return log;
}

// In drawing units and per axis, as points are compared before they are transformed. It absorbs
// the rounding of clipped coordinates.
constexpr double kSamePointTolerance = 1e-9;
constexpr const char* kFontFamily = "Arial, sans-serif";

std::string full(double value) { return text::float_repr(value); }
std::string two(double value) { return text::format_fixed(value, 2); }

bool same_point(const DxfPoint& a, const DxfPoint& b) {
  return std::abs(a.x - b.x) <= kSamePointTolerance && std::abs(a.y - b.y) <= kSamePointTolerance;
}

// The minimum is multiplied by text_scale too, so enlarging texts also enlarges those held at the
// minimum.
double font_size(double height, double scale, double text_scale) {
  return std::max(TextRenderer::MIN_FONT_SIZE * text_scale, height * scale * text_scale);
}

pugi::xml_node text_element(pugi::xml_node parent, double x, double y, double size, const std::string& color,
                            std::string_view content) {
  auto element = parent.append_child("text");
  element.append_attribute("x") = full(x).c_str();
  element.append_attribute("y") = full(y).c_str();
  element.append_attribute("font-size") = text::format_fixed(size, 1).c_str();
  element.append_attribute("font-family") = kFontFamily;
  element.append_attribute("fill") = color.c_str();
  element.append_attribute("text-rendering") = "geometricPrecision";
  // TextRenderer later overwrites both baseline attributes by looking them up, so they must be
  // created here: pugixml ignores an assignment to an attribute that does not exist.
  element.append_attribute("dominant-baseline") = "baseline";
  element.append_attribute("alignment-baseline") = "baseline";
  element.text().set(xml_safe_text(content).c_str());
  return element;
}

}  // namespace

void EntityRenderer::set_stroke(pugi::xml_node element, const std::string& color,
                                const std::optional<std::string>& dash) {
  element.append_attribute("stroke") = color.c_str();
  // Without a dash pattern the attribute is left out, and the stroke is solid by SVG's default.
  if (dash) element.append_attribute("stroke-dasharray") = dash->c_str();
}

void LineRenderer::render(const DxfEntity& e, pugi::xml_node parent, const std::string& color,
                          const std::optional<std::string>& dash, double) {
  const auto clipped = bounds_.clip_line(e.start.x, e.start.y, e.end.x, e.end.y);
  if (!clipped) return;
  const auto [x1, y1] = transformer_.transform_point((*clipped)[0], (*clipped)[1]);
  const auto [x2, y2] = transformer_.transform_point((*clipped)[2], (*clipped)[3]);
  auto line = parent.append_child("line");
  line.append_attribute("x1") = full(x1).c_str();
  line.append_attribute("y1") = full(y1).c_str();
  line.append_attribute("x2") = full(x2).c_str();
  line.append_attribute("y2") = full(y2).c_str();
  set_stroke(line, color, dash);
}

void CircleRenderer::render(const DxfEntity& e, pugi::xml_node parent, const std::string& color,
                            const std::optional<std::string>& dash, double) {
  const auto [cx, cy] = transformer_.transform_point(e.center.x, e.center.y);
  auto circle = parent.append_child("circle");
  circle.append_attribute("cx") = full(cx).c_str();
  circle.append_attribute("cy") = full(cy).c_str();
  // The lower limit keeps a circle visible when its scaled radius shrinks towards zero.
  circle.append_attribute("r") = full(std::max(MIN_RADIUS, transformer_.transform_length(e.radius))).c_str();
  set_stroke(circle, color, dash);
}

void ArcRenderer::render(const DxfEntity& e, pugi::xml_node parent, const std::string& color,
                         const std::optional<std::string>& dash, double) {
  const auto [cx, cy] = transformer_.transform_point(e.center.x, e.center.y);
  const double r = transformer_.transform_length(e.radius);
  const double a1 = e.start_angle * std::numbers::pi / 180, a2 = e.end_angle * std::numbers::pi / 180;
  // SVG's y axis points down while DXF angles run counter-clockwise with y up, so the sine is
  // subtracted: 90° gives the point (cx, cy - r), above the centre.
  const double sx = cx + r * std::cos(a1), sy = cy - r * std::sin(a1);
  const double ex = cx + r * std::cos(a2), ey = cy - r * std::sin(a2);
  double sweep = e.end_angle - e.start_angle;
  // An arc may run through 0°: from 350 to 10 the difference is -340, which becomes 20, so the
  // small arc is drawn. From 0 to 270 it stays 270 and sets the large-arc flag.
  if (sweep < 0) sweep += 360;
  const int large = sweep > 180 ? 1 : 0;
  auto path = parent.append_child("path");
  // The fixed 0 after the large-arc flag is the sweep flag; it makes SVG draw counter-clockwise on
  // screen, matching the direction of DXF arcs.
  path.append_attribute("d") = ("M " + two(sx) + " " + two(sy) + " A " + two(r) + " " + two(r) + " 0 " +
                                std::to_string(large) + " 0 " + two(ex) + " " + two(ey))
                                   .c_str();
  set_stroke(path, color, dash);
}

void TextRenderer::render(const DxfEntity& e, pugi::xml_node parent, const std::string& color,
                          const std::optional<std::string>&, double text_scale) {
  // Centred, right or vertically aligned texts stand by their alignment point.
  const bool by_end = e.h_align == 1 || e.h_align == 2 || e.h_align == 4;
  const DxfPoint& anchor = by_end || e.v_align != 0 ? e.align_point : e.insert;
  const auto [x, y] = transformer_.transform_point(anchor.x, anchor.y);
  auto element = text_element(parent, x, y, font_size(e.height, transformer_.scale(), text_scale), color, e.text);
  // Of the values in by_end, 2 ends the text at the anchor, while 1 and 4 centre it there.
  if (by_end) element.append_attribute("text-anchor") = e.h_align == 2 ? "end" : "middle";
  // The order matters: h_align 4 centres the text vertically whatever v_align says. A null result
  // keeps the plain baseline set by text_element.
  const char* baseline = e.h_align == 4 || e.v_align == 2 ? "central"
                         : e.v_align == 3                 ? "hanging"
                         : e.v_align == 1                 ? "text-after-edge"
                                                          : nullptr;
  if (baseline) {
    element.attribute("dominant-baseline") = baseline;
    element.attribute("alignment-baseline") = baseline;
  }
  // SVG turns clockwise for positive angles, hence the minus sign: a rotation of 90 becomes
  // -90.00. The anchor is given as the centre, since otherwise the text would swing around the
  // origin.
  if (e.rotation != 0)
    element.append_attribute("transform") = ("rotate(" + two(-e.rotation) + " " + full(x) + " " + full(y) + ")").c_str();
}

void MTextRenderer::render(const DxfEntity& e, pugi::xml_node parent, const std::string& color,
                           const std::optional<std::string>&, double text_scale) {
  const auto [x, y] = transformer_.transform_point(e.insert.x, e.insert.y);
  const double size = font_size(e.height, transformer_.scale(), text_scale);
  const auto lines = text::split(mtext_plain_text(e.text), "\n");
  // Each line becomes its own text element, one font size below the last: with y 100 and size 12
  // the lines stand at 100, 112 and 124.
  for (std::size_t i = 0; i < lines.size(); ++i)
    text_element(parent, x, y + static_cast<double>(i) * size, size, color, lines[i]);
}

// Clips segment by segment and joins neighbours that still meet. For an area from 0 to 10 on both
// axes, the points (5,5), (15,5), (15,8), (5,8) give two pieces, (5,5)-(10,5) and (10,8)-(5,8),
// because the middle segment lies outside.
std::vector<std::vector<DxfPoint>> PolylineRendererBase::clip_into_pieces(const std::vector<DxfPoint>& points,
                                                                          const Bounds& bounds) {
  std::vector<std::vector<DxfPoint>> pieces;
  std::vector<DxfPoint> piece;
  auto close_piece = [&] {
    if (piece.size() >= 2) pieces.push_back(std::move(piece));
    // Needed after the move as well, which leaves the vector in an unspecified state; the next
    // piece must start empty.
    piece.clear();
  };
  for (std::size_t i = 1; i < points.size(); ++i) {
    const auto clipped = bounds.clip_line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    if (!clipped) {
      close_piece();
      continue;
    }
    const DxfPoint start{(*clipped)[0], (*clipped)[1]}, end{(*clipped)[2], (*clipped)[3]};
    // Drops repeated vertices and segments that only touch the area at a point, without ending the
    // current piece.
    if (same_point(start, end)) continue;
    // The line can leave and return between two segments that are both partly inside: (5,5),
    // (15,5), (5,8) leaves at (10,5) and returns at (10,6.5). Joining these would draw a false
    // edge along the border.
    if (!piece.empty() && !same_point(start, piece.back())) close_piece();
    if (piece.empty()) piece.push_back(start);
    if (!same_point(end, piece.back())) piece.push_back(end);
  }
  close_piece();
  return pieces;
}

void PolylineRendererBase::render(const DxfEntity& e, pugi::xml_node parent, const std::string& color,
                                  const std::optional<std::string>& dash, double) {
  const auto& points = vertices(e);
  if (points.size() < 2) return;
  std::string d;
  for (const auto& piece : clip_into_pieces(points, bounds_)) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const auto [x, y] = transformer_.transform_point(piece[i].x, piece[i].y);
      if (!d.empty()) d += ' ';
      // Every piece opens with its own M, so one path element holds them all without strokes
      // across the gaps.
      d += (i == 0 ? "M " : "L ") + two(x) + "," + two(y);
    }
  }
  if (d.empty()) return;
  auto path = parent.append_child("path");
  path.append_attribute("d") = d.c_str();
  set_stroke(path, color, dash);
}

std::unique_ptr<EntityRenderer> RendererFactory::create_renderer(std::string_view type,
                                                                 const CoordinateTransformer& transformer,
                                                                 const Bounds& bounds) {
  if (type == "LINE") return std::make_unique<LineRenderer>(transformer, bounds);
  if (type == "CIRCLE") return std::make_unique<CircleRenderer>(transformer, bounds);
  if (type == "ARC") return std::make_unique<ArcRenderer>(transformer, bounds);
  if (type == "TEXT") return std::make_unique<TextRenderer>(transformer, bounds);
  if (type == "MTEXT") return std::make_unique<MTextRenderer>(transformer, bounds);
  if (type == "LWPOLYLINE") return std::make_unique<LWPolylineRenderer>(transformer, bounds);
  if (type == "POLYLINE") return std::make_unique<PolylineRenderer>(transformer, bounds);
  VLOG_DEBUG(entity_renderers_logger(), "Нет рендерера для типа сущности: {}", type);
  // Callers must check for null: EntityFilter lets unknown types through, so they can arrive here.
  return nullptr;
}

// Repeats the names tested in create_renderer; a new type has to be added in both places.
std::vector<std::string> RendererFactory::supported_types() {
  return {"LINE", "CIRCLE", "ARC", "TEXT", "MTEXT", "LWPOLYLINE", "POLYLINE"};
}

}  // namespace velto::dxf
