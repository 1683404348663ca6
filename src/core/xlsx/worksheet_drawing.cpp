// Line charts drawn over a sheet: a drawing part anchored to the sheet, one chart part per chart.

#include <algorithm>

#include "core/error/error.h"
#include "core/xlsx/chart_xml.h"
#include "core/xlsx/namespaces.h"
#include "core/xlsx/part_names.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/xml_dom.h"

namespace velto::xlsx {
namespace {

// Reads the block row by row, both ends included: A1:B2 gives A1, B1, A2, B2. Calling value() may
// load the sheet's cells first.
std::vector<CellValue> block_values(const Worksheet& ws, const CellRangeRef& block) {
  std::vector<CellValue> out;
  for (std::uint32_t r = block.first.row; r <= block.last.row; ++r)
    for (std::uint32_t c = block.first.col; c <= block.last.col; ++c) out.push_back(ws.value(r, c));
  return out;
}

// Prefix ("a:") under which a drawing's root declares a namespace, "" when it does not.
std::string declared_prefix(const pugi::xml_node& root, std::string_view uri) {
  for (auto a : root.attributes()) {
    std::string_view name = a.name();
    // An attribute "xmlns:a" with the wanted URI gives "a:". A default namespace, plain "xmlns",
    // does not match, since it offers no prefix to write.
    if (name.substr(0, 6) == "xmlns:" && a.value() == uri) return std::string(name.substr(6)) + ":";
  }
  return {};
}

}  // namespace

void Worksheet::add_line_chart(const LineChart& chart) {
  // Both checks come before touch(), so a refused chart leaves the sheet as it was. The chart is
  // only queued here; its parts are made by write_new_charts.
  if (chart.series.empty()) throw ValueError("У диаграммы нет рядов данных");
  if (chart.anchor.row < 1 || chart.anchor.col < 1 || chart.width_cm <= 0 || chart.height_cm <= 0)
    throw ValueError("Неверное место или размер диаграммы");
  touch();
  features_.new_charts.push_back(chart);
}

std::size_t Worksheet::chart_count() const {
  // The number of charts already in the file is known only after the structure has been read.
  ensure_structure();
  return features_.existing_charts + features_.new_charts.size();
}

void Worksheet::write_new_charts() {
  if (features_.new_charts.empty()) return;
  auto& package = core_->package;
  std::string drawing_part;
  pugi::xml_document doc;
  // Without a drawing that can be reached, a new one is created and linked to the sheet. Otherwise
  // the existing drawing is parsed and added to, which keeps the shapes it already holds.
  if (features_.drawing_relationship.empty() || !package.target_of(part_, features_.drawing_relationship)) {
    drawing_part = package.free_name("xl/drawings/drawing{}.xml");
    load_xml(doc, empty_drawing_xml(), "drawing");
    features_.drawing_relationship =
        package.edit_relationships(part_).add(ns::relationship_type("drawing"), relative_target(part_, drawing_part));
  } else {
    drawing_part = *package.target_of(part_, features_.drawing_relationship);
    load_xml(doc, package.read(drawing_part), "drawing");
  }
  auto root = doc.document_element();
  const std::string x = prefix_of(root);
  std::string a = declared_prefix(root, ns::drawing_main);
  // The anchors use this prefix, so it must be declared on the root before they are appended.
  if (a.empty()) {
    root.append_attribute("xmlns:velto_a").set_value(std::string(ns::drawing_main).c_str());
    a = "velto_a:";
  }
  // New shapes are numbered above the highest id in the drawing: with ids 2 and 5 present, the
  // next chart gets 6. In an empty drawing the first chart gets 2.
  unsigned shape_id = 1;
  for (auto found : root.select_nodes(".//*")) {
    const auto node = found.node();
    if (local_name(node) == "cNvPr") shape_id = std::max(shape_id, attribute_uint(node, "id"));
  }
  for (const auto& chart : features_.new_charts) {
    ChartData data;
    if (chart.categories) {
      // Categories count as numeric only while each value is a double or an integer; one other
      // value, such as a text, turns this off for the whole block. The display texts are collected
      // in either case.
      data.numeric_categories = true;
      for (const auto& v : block_values(*this, *chart.categories)) {
        data.numeric_categories = data.numeric_categories &&
                                  (std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v));
        data.categories.push_back(to_display_text(v));
      }
    }
    for (const auto& series : chart.series) data.series_values.push_back(block_values(*this, series.values));
    const std::string chart_part = package.free_name("xl/charts/chart{}.xml");
    package.write(chart_part, line_chart_xml(chart, name(), data), content_type::chart);
    // The relationship belongs to the drawing part, not to the sheet, because the anchor that uses
    // this id is written in the drawing.
    const std::string id =
        package.edit_relationships(drawing_part).add(ns::relationship_type("chart"), relative_target(drawing_part, chart_part));
    const std::string anchor = chart_anchor_xml(chart, id, ++shape_id, x, a);
    root.append_buffer(anchor.data(), anchor.size());
  }
  package.write(drawing_part, xlsx::to_xml(doc), content_type::drawing);
  // Moving the count over keeps chart_count() unchanged: 2 existing and 1 new are 3 before and
  // after. Clearing the queue keeps the next save from adding the same charts again.
  features_.existing_charts += features_.new_charts.size();
  features_.new_charts.clear();
}

}  // namespace velto::xlsx
