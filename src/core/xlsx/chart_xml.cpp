/*
 * Builds the XML of a line chart, and of the anchor that places it, by appending to a string from
 * front to back. line_chart_xml writes each series with its look, cell references and cached
 * values, then the two axes; the helpers append to the output they are given and keep no state.
 * The schema fixes the order of child elements, so moving a call or an append can make the part
 * invalid. chart_anchor_xml knows the chart part only by its relationship id, and
 * empty_drawing_xml gives the root element that anchors can sit in.
 */
#include "core/xlsx/chart_xml.h"

#include <cmath>
#include <optional>

#include "core/text/number_parse.h"
#include "core/xlsx/namespaces.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

// Drawing sizes are in English Metric Units: 914400 to the inch, so 360000 to the centimetre.
constexpr long long kEmuPerCm = 360000;
// The ids are arbitrary but must differ, and line_chart_xml has to write the same pair in the line
// chart, in each axis and in the crossAx of the opposite axis.
constexpr int kCategoryAxis = 500000001;
constexpr int kValueAxis = 500000002;

void rich_title(std::string& out, const std::string& text) {
  out += "<c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>";
  append_escaped_text(out, text);
  out += "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>";
}

// ptCount counts all values, while only integers and finite reals get a point. The index is the
// position in the full list, so 1.5, nothing, 3 gives ptCount 3 with points 0 and 2, and the hole
// stays a gap.
void number_cache(std::string& out, const std::vector<CellValue>& values) {
  out += "<c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"" + std::to_string(values.size()) + "\"/>";
  for (std::size_t i = 0; i < values.size(); ++i) {
    double number = 0;
    if (const auto* d = std::get_if<double>(&values[i])) number = *d;
    else if (const auto* n = std::get_if<std::int64_t>(&values[i])) number = static_cast<double>(*n);
    else continue;
    if (!std::isfinite(number)) continue;
    out += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>";
    append_real(out, number);
    out += "</c:v></c:pt>";
  }
  out += "</c:numCache>";
}

void attribute(std::string& out, const char* name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_escaped_attribute(out, value);
  out += '"';
}

void solid_fill(std::string& out, const std::string& rgb) {
  out += "<a:solidFill><a:srgbClr";
  attribute(out, "val", rgb);
  out += "/></a:solidFill>";
}

// <a:ln> of a line, a marker outline or a grid line; nothing when nothing is set.
void line_properties(std::string& out, const std::string& rgb, std::optional<long long> width_emu,
                     const std::string& dash) {
  // Nothing at all is appended here, so callers can pass a scratch string and test it for
  // emptiness before writing a wrapper element.
  if (rgb.empty() && !width_emu && dash.empty()) return;
  out += "<a:ln";
  if (width_emu) attribute(out, "w", std::to_string(*width_emu));
  out += '>';
  if (!rgb.empty()) solid_fill(out, rgb);
  if (!dash.empty()) {
    out += "<a:prstDash";
    attribute(out, "val", dash);
    out += "/>";
  }
  out += "</a:ln>";
}

void series_look(std::string& out, const LineSeries& series) {
  std::string line;
  line_properties(line, series.line_rgb, series.line_width_emu, series.dash);
  if (!line.empty()) out += "<c:spPr>" + line + "</c:spPr>";
  // The lack of a marker has to be said outright, since a missing element leaves the choice to the
  // application.
  if (!series.marker) {
    out += "<c:marker><c:symbol val=\"none\"/></c:marker>";
  } else {
    const SeriesMarker& marker = *series.marker;
    out += "<c:marker><c:symbol";
    attribute(out, "val", marker.symbol);
    out += "/><c:size val=\"" + std::to_string(marker.size) + "\"/>";
    if (!marker.fill_rgb.empty() || !marker.outline_rgb.empty()) {
      out += "<c:spPr>";
      if (!marker.fill_rgb.empty()) solid_fill(out, marker.fill_rgb);
      line_properties(out, marker.outline_rgb, std::nullopt, "");
      out += "</c:spPr>";
    }
    out += "</c:marker>";
  }
  if (series.value_labels)
    out += "<c:dLbls><c:dLblPos val=\"t\"/><c:showLegendKey val=\"0\"/><c:showVal val=\"1\"/><c:showCatName "
           "val=\"0\"/><c:showSerName val=\"0\"/><c:showPercent val=\"0\"/><c:showBubbleSize val=\"0\"/></c:dLbls>";
}

void grid_lines(std::string& out, const std::optional<GridLines>& grid) {
  if (!grid) return;
  std::string line;
  // The dash is passed only along with a colour or a width. Passed alone it would make
  // line_properties write an element, and the plain majorGridlines form below would never be
  // reached.
  line_properties(line, grid->rgb, grid->width_emu, grid->rgb.empty() && !grid->width_emu ? "" : "solid");
  if (line.empty()) {
    out += "<c:majorGridlines/>";
    return;
  }
  out += "<c:majorGridlines><c:spPr>" + line + "</c:spPr></c:majorGridlines>";
}

// From numFmt to tickLblPos, the part both axes share.
void axis_ticks(std::string& out, const ChartAxis& axis) {
  out += "<c:numFmt";
  attribute(out, "formatCode", axis.number_format);
  attribute(out, "sourceLinked", axis.source_linked ? "1" : "0");
  out += "/><c:majorTickMark";
  attribute(out, "val", axis.major_tick_mark);
  out += "/><c:minorTickMark";
  attribute(out, "val", axis.minor_tick_mark);
  out += "/><c:tickLblPos";
  attribute(out, "val", axis.tick_label_position);
  out += "/>";
}

}  // namespace

// data.series_values needs an entry for every series, in the same order, since at(i) throws
// std::out_of_range for a missing one. data.categories is read only when the chart has a category
// range, and is then repeated in each series.
std::string line_chart_xml(const LineChart& chart, const std::string& sheet_name, const ChartData& data) {
  const std::string sheet = WorkbookCore::quoted_sheet_name(sheet_name) + "!";
  std::string out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  out += "\n<c:chartSpace xmlns:c=\"";
  out += ns::chart;
  out += "\" xmlns:a=\"";
  out += ns::drawing_main;
  out += "\" xmlns:r=\"";
  out += ns::relationships;
  out += "\"><c:roundedCorners val=\"0\"/>";
  if (chart.style) out += "<c:style val=\"" + std::to_string(*chart.style) + "\"/>";
  out += "<c:chart>";
  if (!chart.title.empty()) rich_title(out, chart.title);
  // Without a title this must be 1, or an application may show the name of a single series as an
  // automatic title.
  out += "<c:autoTitleDeleted val=\"";
  out += chart.title.empty() ? '1' : '0';
  out += "\"/><c:plotArea><c:layout/><c:lineChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>";
  for (std::size_t i = 0; i < chart.series.size(); ++i) {
    const auto& series = chart.series[i];
    out += "<c:ser><c:idx val=\"" + std::to_string(i) + "\"/><c:order val=\"" + std::to_string(i) + "\"/>";
    out += "<c:tx><c:v>";
    append_escaped_text(out, series.title);
    out += "</c:v></c:tx>";
    series_look(out, series);
    if (chart.categories) {
      const std::string ref = sheet + chart.categories->to_absolute_string();
      if (data.numeric_categories) {
        out += "<c:cat><c:numRef><c:f>";
        // The sheet name is part of the reference and may hold characters such as &, so the whole
        // reference is escaped.
        append_escaped_text(out, ref);
        out += "</c:f>";
        std::vector<CellValue> values;
        // Categories arrive as text; turned back into reals, they can go through the same cache
        // writer as the series values.
        for (const auto& c : data.categories) values.emplace_back(text::parse_double(c));
        number_cache(out, values);
        out += "</c:numRef></c:cat>";
      } else {
        out += "<c:cat><c:strRef><c:f>";
        append_escaped_text(out, ref);
        out += "</c:f><c:strCache><c:ptCount val=\"" + std::to_string(data.categories.size()) + "\"/>";
        for (std::size_t k = 0; k < data.categories.size(); ++k) {
          out += "<c:pt idx=\"" + std::to_string(k) + "\"><c:v>";
          append_escaped_text(out, data.categories[k]);
          out += "</c:v></c:pt>";
        }
        out += "</c:strCache></c:strRef></c:cat>";
      }
    }
    out += "<c:val><c:numRef><c:f>";
    append_escaped_text(out, sheet + series.values.to_absolute_string());
    out += "</c:f>";
    number_cache(out, data.series_values.at(i));
    out += "</c:numRef></c:val><c:smooth val=\"";
    out += series.smooth ? '1' : '0';
    out += "\"/></c:ser>";
  }
  out += "<c:marker val=\"1\"/><c:axId val=\"" + std::to_string(kCategoryAxis) + "\"/><c:axId val=\"" +
         std::to_string(kValueAxis) + "\"/></c:lineChart>";
  out += "<c:catAx><c:axId val=\"" + std::to_string(kCategoryAxis) +
         "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/>";
  grid_lines(out, chart.category_axis.major_grid);
  if (!chart.x_axis_title.empty()) rich_title(out, chart.x_axis_title);
  axis_ticks(out, chart.category_axis);
  out += "<c:crossAx val=\"" + std::to_string(kValueAxis) +
         "\"/><c:crosses val=\"autoZero\"/><c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset "
         "val=\"100\"/><c:noMultiLvlLbl val=\"0\"/></c:catAx>";
  out += "<c:valAx><c:axId val=\"" + std::to_string(kValueAxis) +
         "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos "
         "val=\"l\"/>";
  grid_lines(out, chart.value_axis.major_grid);
  if (!chart.y_axis_title.empty()) rich_title(out, chart.y_axis_title);
  axis_ticks(out, chart.value_axis);
  out += "<c:crossAx val=\"" + std::to_string(kCategoryAxis) + "\"/><c:crosses val=\"autoZero\"/><c:crossBetween val=\"between\"/></c:valAx>";
  out += "</c:plotArea><c:legend><c:legendPos";
  attribute(out, "val", chart.legend_position);
  out += "/><c:overlay val=\"";
  out += chart.legend_overlay ? '1' : '0';
  out += "\"/></c:legend><c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart></c:chartSpace>";
  return out;
}

// x and a are put straight before element names, so they must bring their own colon. The c and r
// prefixes are declared on the chart element itself, so the surrounding drawing need not know
// them.
std::string chart_anchor_xml(const LineChart& chart, const std::string& relationship_id, unsigned shape_id,
                             const std::string& x, const std::string& a) {
  // A width of 15 cm becomes 5400000.
  const long long cx = std::llround(chart.width_cm * kEmuPerCm);
  const long long cy = std::llround(chart.height_cm * kEmuPerCm);
  std::string out;
  // Anchor cells count from 1 and the drawing counts from 0: B3, column 2 and row 3, is written as
  // col 1 and row 2.
  out += "<" + x + "oneCellAnchor><" + x + "from><" + x + "col>" + std::to_string(chart.anchor.col - 1) + "</" + x +
         "col><" + x + "colOff>0</" + x + "colOff><" + x + "row>" + std::to_string(chart.anchor.row - 1) + "</" + x +
         "row><" + x + "rowOff>0</" + x + "rowOff></" + x + "from>";
  out += "<" + x + "ext cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/>";
  out += "<" + x + "graphicFrame macro=\"\"><" + x + "nvGraphicFramePr><" + x + "cNvPr id=\"" +
         std::to_string(shape_id) + "\" name=\"Chart " + std::to_string(shape_id - 1) + "\"/><" + x +
         "cNvGraphicFramePr/></" + x + "nvGraphicFramePr>";
  // Position and size come from the anchor, so the frame's own transform stays at zero.
  out += "<" + x + "xfrm><" + a + "off x=\"0\" y=\"0\"/><" + a + "ext cx=\"0\" cy=\"0\"/></" + x + "xfrm>";
  out += "<" + a + "graphic><" + a + "graphicData uri=\"" + std::string(ns::chart) + "\"><c:chart xmlns:c=\"" +
         std::string(ns::chart) + "\" xmlns:r=\"" + std::string(ns::relationships) + "\" r:id=\"" + relationship_id +
         "\"/></" + a + "graphicData></" + a + "graphic></" + x + "graphicFrame><" + x + "clientData/></" + x +
         "oneCellAnchor>";
  return out;
}

// Both prefixes are declared on the root, so that anchors written with xdr: and a: can be inserted
// unchanged.
std::string empty_drawing_xml() {
  std::string out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  out += "\n<xdr:wsDr xmlns:xdr=\"";
  out += ns::spreadsheet_drawing;
  out += "\" xmlns:a=\"";
  out += ns::drawing_main;
  out += "\"></xdr:wsDr>";
  return out;
}

}  // namespace velto::xlsx
