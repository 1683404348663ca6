#pragma once
// Descriptions of the sheet features a worksheet can be given: worksheet tables, colour scales,
// comments, line charts and page set-up.

#include <optional>
#include <string>
#include <vector>

#include "core/xlsx/cell_ref.h"

namespace velto::xlsx {

enum class SheetState { visible, hidden, very_hidden };

// A worksheet table over a block whose first row holds the column titles.
struct TableSpec {
  std::string name;  // reduced to letters, digits and "_" and made unique in the workbook
  CellRangeRef range;
  std::string style_name = "TableStyleMedium9";
  bool show_first_column = false;
  bool show_last_column = false;
  bool show_row_stripes = true;
  bool show_column_stripes = false;
};

// A table as the sheet holds it.
struct TableInfo {
  std::string name;
  CellRangeRef range;
  std::string style_name;
};

// One end of a colour scale.
struct ColorScalePoint {
  enum class Kind { number, min, max, percent, percentile };
  Kind kind = Kind::min;
  double value = 0.0;   // for number, percent and percentile
  std::string rgb;      // six or eight hexadecimal digits
};

// A two-colour scale: cells are shaded between the colours of the lower and the upper point.
struct ColorScale {
  ColorScalePoint lower;
  ColorScalePoint upper;
};

// A colour scale as the sheet holds it (also those written by other programs).
struct ColorScaleInfo {
  std::string ranges;  // "B2:E2" (several ranges separated by blanks)
  ColorScale scale;
};

// A point marker of a line series.
struct SeriesMarker {
  std::string symbol = "circle";  // "circle", "square", "triangle", "diamond", ...
  int size = 7;
  std::string fill_rgb;     // six hexadecimal digits; empty: the program's choice
  std::string outline_rgb;
};

struct LineSeries {
  std::string title;          // shown in the legend
  CellRangeRef values;        // one column or one row of numbers
  // Unset: the program's own look (no marker, straight line, no labels).
  std::string line_rgb;                 // six hexadecimal digits
  std::optional<long long> line_width_emu;
  std::string dash;                     // preset dash ("dash", "sysDot", ...); empty: solid
  std::optional<SeriesMarker> marker;
  bool smooth = false;
  bool value_labels = false;            // the value above each point, nothing else in the label
};

// Grid lines of an axis.
struct GridLines {
  std::string rgb;                      // empty: the program's choice
  std::optional<long long> width_emu;
};

struct ChartAxis {
  std::string number_format = "General";
  bool source_linked = true;
  std::string major_tick_mark = "out";  // "out", "in", "cross", "none"
  std::string minor_tick_mark = "none";
  std::string tick_label_position = "nextTo";  // "nextTo", "low", "high", "none"
  std::optional<GridLines> major_grid;
};

// A line chart drawn over the sheet, its data taken from cells of the same sheet.
struct LineChart {
  std::string title;
  std::string x_axis_title;
  std::string y_axis_title;
  std::optional<CellRangeRef> categories;  // labels of the horizontal axis
  std::vector<LineSeries> series;
  CellRef anchor{1, 1};       // top-left cell of the chart
  double width_cm = 15.0;
  double height_cm = 7.5;
  std::optional<int> style;   // built-in chart style 1 to 48
  std::string legend_position = "r";  // "r", "b", "t", "l", "tr"
  bool legend_overlay = false;
  ChartAxis category_axis{};
  ChartAxis value_axis{"General", true, "out", "none", "nextTo", GridLines{}};
};

enum class PageOrientation { default_, portrait, landscape };

struct PageSetup {
  std::optional<int> paper_size;   // spreadsheet paper codes: 9 is A4, 8 is A3
  PageOrientation orientation = PageOrientation::default_;
  bool fit_to_page = false;        // scale the print to fit_width × fit_height pages
  int fit_width = 1;               // 0: as many pages as needed
  int fit_height = 1;
};

}  // namespace velto::xlsx
