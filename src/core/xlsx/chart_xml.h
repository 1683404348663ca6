#pragma once
// The DrawingML of a line chart part and of the drawing anchor that places it over a sheet.

#include <string>
#include <vector>

#include "core/xlsx/cell_value.h"
#include "core/xlsx/sheet_features.h"

namespace velto::xlsx {

// Values of the cells a chart refers to, so that the chart shows them before it is recalculated.
struct ChartData {
  std::vector<std::string> categories;
  bool numeric_categories = false;
  std::vector<std::vector<CellValue>> series_values;
};

// The chart part; `sheet_name` is used in the cell references of the series.
std::string line_chart_xml(const LineChart& chart, const std::string& sheet_name, const ChartData& data);
// One anchor of a drawing part (elements prefixed "xdr:" and "a:") pointing at the chart relationship.
std::string chart_anchor_xml(const LineChart& chart, const std::string& relationship_id, unsigned shape_id,
                             const std::string& xdr_prefix, const std::string& a_prefix);
// An empty drawing part.
std::string empty_drawing_xml();

}  // namespace velto::xlsx
