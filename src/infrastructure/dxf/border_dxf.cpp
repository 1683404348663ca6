/*
 * Turns the area parameters of a drawing into a rectangle in DXF units. BorderDXFManager chooses a
 * parser by the keys that are present, and the parser works out its area at the first
 * get_bounds(), either from the typed frame or from the graph_node rows of the model. The picture
 * width comes from that same stored area. An empty result stands for the whole drawing and passes
 * through apply_border() unchanged. Widening is a separate, later step, so get_width_mm()
 * describes the area before the border is added.
 */
#include "infrastructure/dxf/border_dxf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/error/error.h"
#include "core/for_rastr/formulas_grf.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/repr.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::dxf {
namespace {

auto border_dxf_logger() {
  static auto log = log::get("velto.infrastructure.dxf.border_dxf");
  return log;
}

constexpr double kDrawingUnitsPerGridStep = 2;
constexpr const char* kNothingMarked = "Нет выделенных узлов и ветвей в модели";

bool has(const text::ParameterMap& parameters, const char* key) { return parameters.count(key) > 0; }

// The parsers reach the tables through this check, so a model that is not loaded gives a readable
// error instead of a null dereference.
rastr::RastrTablesFunPlus& tables_of(rastr::RastrModel& model) {
  if (!model.tb) throw RuntimeError("Модель не загружена: " + model.to_string());
  return *model.tb;
}

// The opening brace makes the size 1, so a larger size means a number is already there and a comma
// is due. The set is ordered, so {3, 1} prints as "{1, 3}".
std::string set_text(const NodeSet& nodes) {
  std::string out = "{";
  for (const auto n : nodes) out += (out.size() > 1 ? ", " : "") + std::to_string(n);
  return out + "}";
}

std::string map_text(const text::ParameterMap& parameters) {
  std::string out = "{";
  for (const auto& [key, value] : parameters)
    out += (out.size() > 1 ? ", " : "") + text::repr(key) + ": " + text::repr(value);
  return out + "}";
}

// Takes every cell of every row, so an "ip,iq" row adds both branch ends. The set drops repeats:
// branches 1–2 and 2–3 give {1, 2, 3}.
void add_numbers(NodeSet& nodes, const Rows& rows) {
  for (const Row& row : rows)
    for (const Value& value : row) nodes.insert(as_int(value));
}

}  // namespace

// The parameters are held by value, but the model only by pointer, so the model must outlive the
// parser.
BaseBorderParser::BaseBorderParser(text::ParameterMap parameters, rastr::RastrModel& model)
    : parameters_(std::move(parameters)), model_(&model) {}

const std::optional<Bounds>& BaseBorderParser::get_bounds() {
  // The outer optional tells whether the area was computed, the inner one whether there is an
  // area, so a "whole drawing" answer is remembered too. If the computation throws, nothing is
  // stored and the next call tries again.
  if (!bounds_) bounds_ = compute_bounds();
  return *bounds_;
}

int BaseBorderParser::get_width_mm() {
  if (!width_mm_) width_mm_ = compute_width_mm();
  return *width_mm_;
}

// Goes through get_bounds(), so it can trigger the area computation and throw its errors.
int BaseBorderParser::compute_width_mm() {
  const auto& bounds = get_bounds();
  return bounds ? bounds->calculate_width_mm() : kWholeDrawingWidthMm;
}

std::optional<Bounds> BaseBorderParser::get_bounds_from_rm_grf(const std::optional<NodeSet>& nodes) {
  auto table = tables_of(*model_)("graph_node");
  const Rows rows = table.get_array("ny,k_x,k_y,npri", std::string());
  // The limits start inverted, at plus and minus infinity, so the first accepted row replaces all
  // of them.
  double x_min = std::numeric_limits<double>::infinity(), y_min = x_min;
  double x_max = -x_min, y_max = -x_min;
  bool any = false;
  for (const Row& row : rows) {
    if (row.size() < 4) continue;
    // Without a set all rows pass; with an empty set none does. A node that occurs in several rows
    // extends the area with each of them.
    if (nodes && !nodes->count(as_int(row[0]))) continue;
    const double x = as_double(row[1]), y = as_double(row[2]), npri = as_double(row[3]);
    // A bar grows the area only to the right: k_x = 10 with npri = 4 covers x from 10 to 14.
    x_min = std::min(x_min, x), x_max = std::max(x_max, npri > 0 ? x + npri : x);
    y_min = std::min(y_min, y), y_max = std::max(y_max, y);
    any = true;
  }
  // Without this exit the infinite starting limits would go into the conversion.
  if (!any) return std::nullopt;
  // Uses the same conversion as a typed frame, with the lowest corner as origin, so both ways of
  // naming an area end in the same units.
  const DxfBounds box = frame_bounds_to_dxf(Value{x_min}, Value{y_min}, Value{x_max - x_min},
                                            Value{std::abs(y_max - y_min)});
  Bounds bounds(box.xmin, box.ymin, box.xmax, box.ymax);
  VLOG_DEBUG(border_dxf_logger(), "Границы области из РМ GRF: {}", bounds.to_string());
  return bounds;
}

// Other keys do not matter, so "border=1" alone still means the whole graphics. A lone "wx" fails
// both this test and the frame test, and get_parser() then throws unless selection or ny is given.
bool EmptyParser::can_parse(const text::ParameterMap& p) {
  return !has(p, "ny") && !has(p, "wx") && !has(p, "selection");
}

std::optional<Bounds> EmptyParser::compute_bounds() { return get_bounds_from_rm_grf(); }

bool FrameParser::can_parse(const text::ParameterMap& p) {
  return has(p, "wx") && has(p, "wy") && has(p, "width") && has(p, "height");
}

std::optional<Bounds> FrameParser::compute_bounds() {
  const auto& p = parameters();
  // The values go on as text, and at() relies on can_parse() having found all four keys.
  const DxfBounds box = frame_bounds_to_dxf(Value{p.at("wx")}, Value{p.at("wy")}, Value{p.at("width")},
                                            Value{p.at("height")});
  return Bounds(box.xmin, box.ymin, box.xmax, box.ymax);
}

bool SelectedNodesParser::can_parse(const text::ParameterMap& p) { return has(p, "selection"); }

std::optional<Bounds> SelectedNodesParser::compute_bounds() {
  auto& tables = tables_of(model());
  NodeSet nodes;
  add_numbers(nodes, tables.node().get_array("ny", std::string("sel")));
  // A marked branch brings in both its end nodes, even when the nodes themselves are not marked.
  add_numbers(nodes, tables.vetv().get_array("ip,iq", std::string("sel")));
  VLOG_DEBUG(border_dxf_logger(), "Выделенные узлы для границ графики: {}", set_text(nodes));
  // Nothing marked: a stop with the reason, rather than a conversion failing later without one.
  if (nodes.empty()) throw ValueError(kNothingMarked);
  auto bounds = get_bounds_from_rm_grf(nodes);
  // Reached when something is marked but none of those nodes is placed on the graphics.
  if (!bounds) throw ValueError(kNothingMarked);
  return bounds;
}

bool NodesParser::can_parse(const text::ParameterMap& p) { return has(p, "ny"); }

std::optional<Bounds> NodesParser::compute_bounds() {
  NodeSet nodes;
  for (const std::string& piece : text::split(parameters().at("ny"), ",")) {
    const std::string_view number = text::strip(piece);
    // Empty pieces are skipped, so "1,,3," gives {1, 3}.
    if (!number.empty()) nodes.insert(text::parse_int(number));
  }
  // Catches a value such as "" or ",", which would otherwise be reported as an empty set of nodes
  // not found on the graphics.
  if (nodes.empty()) throw ValueError("Список узлов пуст");
  VLOG_DEBUG(border_dxf_logger(), "Выделенные узлы для границ графики: {}", set_text(nodes));
  auto bounds = get_bounds_from_rm_grf(nodes);
  if (!bounds) throw ValueError("Узлы " + set_text(nodes) + " не найдены на графике РМ");
  return bounds;
}

std::unique_ptr<BaseBorderParser> BorderDXFManager::get_parser(const text::ParameterMap& parameters,
                                                               rastr::RastrModel& model) {
  // The order settles mixed input: a full frame wins over selection and ny, and selection wins
  // over ny.
  if (EmptyParser::can_parse(parameters)) return std::make_unique<EmptyParser>(parameters, model);
  if (FrameParser::can_parse(parameters)) return std::make_unique<FrameParser>(parameters, model);
  if (SelectedNodesParser::can_parse(parameters)) return std::make_unique<SelectedNodesParser>(parameters, model);
  if (NodesParser::can_parse(parameters)) return std::make_unique<NodesParser>(parameters, model);
  throw ValueError("Не удалось определить парсер для параметров: " + map_text(parameters));
}

const std::vector<std::pair<std::string, std::vector<std::string>>>& BorderDXFManager::EXAMPLES() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> examples = {
      {"Вся графика РМ (grf)", {"# вся графика", "border=1 # вся графика с расширением на 1 шаг сетки"}},
      {"По кадру (wx, wy, width, height)",
       {"wx=_; wy=_; width=_; height=_",
        "wx=_; wy=_; width=_; height=_; border=1; k_text=1 # По кадру с расширением на 1 шаг сетки. Масштаб текста "
        "(k_text)"}},
      {"По номерам узлов (ny)",
       {"ny=1,2,3",
        "ny=1,3; border=1; k_text=1 # По номерам узлов с расширением на 1 шаг сетки. Масштаб текста (k_text)"}},
      {"По выборке",
       {"selection=sel # по выделенным узлам/ветвям",
        "selection=sel; border=1; k_text=1 # По выделенным узлам/ветвям с расширением на 1 шаг сетки. Масштаб "
        "текста (k_text)"}},
  };
  return examples;
}

std::int64_t border_steps(const text::ParameterMap& parameters) {
  const auto it = parameters.find("border");
  return it == parameters.end() ? 0 : text::parse_int(it->second);
}

std::optional<Bounds> apply_border(const std::optional<Bounds>& bounds, const text::ParameterMap& parameters) {
  // Read before the test for a missing area, so a malformed border is reported even for the whole
  // drawing.
  const std::int64_t border = border_steps(parameters);
  if (!bounds || border == 0) return bounds;
  // For example, border=3 turns (0, 0, 10, 10) into (-6, -6, 16, 16). A negative border shrinks
  // the area and throws if the sides would cross.
  return bounds->expand(kDrawingUnitsPerGridStep * static_cast<double>(border));
}

}  // namespace velto::dxf
