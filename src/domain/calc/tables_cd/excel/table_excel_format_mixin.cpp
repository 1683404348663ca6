/*
 * Lays out and highlights one window of a sheet. The first window also writes the caption in row
 * 1, the level names, the column widths and the heights of the top rows, while a later window
 * styles just its own body rows. Fonts, alignment and borders go on before the fills, because the
 * base style turns bold off and a highlighted cell turns it on again. The default highlighting
 * asks the kind for each numeric cell's fill, using limits read from the header rows that every
 * window carries. Section index columns are checked separately, against a number taken from the
 * level's name.
 */
#include "domain/calc/tables_cd/excel/table_excel_format_mixin.h"

#include <algorithm>
#include <cmath>

#include "core/office/office_constants.h"
#include "core/text/utf8.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/tables_cd/add_index/add_index_section.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "infrastructure/config/colors/report_palette.h"

namespace velto::tables_cd {
namespace {

// Row height given to each estimated line of a wrapped caption.
constexpr double kCaptionRowUnit = 15.0;

}  // namespace

// The palette entry's first character is cut off, since a fill takes just the digits after it.
std::string TableExcelFormatMixin::magenta_fill(bool dark) {
  const auto& magenta = enum_value(PaletteColor::MAGENTA);
  return std::string((dark ? magenta.dark : magenta.light).substr(1));
}

// Changes the cell's present style in place, so borders and alignment set earlier stay. Row and
// column count from 1.
void TableExcelFormatMixin::fill_cell(xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col, std::string_view rgb) {
  ws.update_style({{row, col}, {row, col}}, [&](xlsx::Style& style) {
    style.fill = xlsx::Fill::solid(rgb);
    style.font.bold = true;
  });
}

// Row 0 holds the element names, so the limits start at row 1. A header value that is no number is
// kept as an empty optional, and a repeated parameter name ends up with its last value.
ParameterLimits TableExcelFormatMixin::build_parameters_control_values(const SheetPart& part, std::size_t column) {
  ParameterLimits limits;
  for (std::size_t r = 1; r < part.header_rows; ++r)
    limits[parameter_of(part.rows, r)] = number_of(part.rows.at(r, column));
  return limits;
}

// The names stand rotated, so their length decides the height: a longest name of 20 characters
// gives 6.75 * 20 / 2 = 67.5. A table without rows gives 0.
double TableExcelFormatMixin::calculate_control_row_height(const DataTable& rows) {
  std::size_t longest = 0;
  if (rows.row_count() > 0)
    for (std::size_t c = 0; c < rows.column_count(); ++c) {
      const Value name = rows.at(0, c);
      if (!is_empty(name)) longest = std::max(longest, text::utf8_length(as_text(name)));
    }
  return 6.75 * static_cast<double>(longest) / 2.0;
}

// Estimates the caption's line count from the merged width. With 10 used columns, level widths of
// 10 and 20 and a longest name of 40, the width is 70 + 10 + 20 + 20 = 120; a caption of 200
// characters needs 250, so ceil(250 / 120) = 3 lines and a height of 45.
std::optional<double> TableExcelFormatMixin::calculate_title_row_height(std::size_t longest, std::size_t used_columns) const {
  const double available = (static_cast<double>(used_columns) - 3.0) * WIDTH_ELEMENT_COLUMN +
                           width_column(kLevelNumberSrs) + width_column(kLevelParameters) +
                           1.25 * static_cast<double>(longest) / 2.5;
  const double needed = 1.25 * static_cast<double>(text::utf8_length(name_table));
  // Fewer than three columns make the first term negative, so a width of zero or less must not
  // reach the division.
  if (available <= 0 || needed <= available) return std::nullopt;
  return std::ceil(needed / available) * kCaptionRowUnit;
}

void TableExcelFormatMixin::format_columns(xlsx::Worksheet& ws, const SheetPart& part) const {
  const DataTable& rows = part.rows;
  const auto index_columns = static_cast<std::uint32_t>(rows.labels().level_count());
  const auto used_columns = index_columns + static_cast<std::uint32_t>(rows.column_count());
  for (std::uint32_t l = 0; l < index_columns; ++l) ws.set_column_width(l + 1, width_column(rows.labels().level_name(l)));
  for (std::uint32_t c = index_columns + 1; c <= used_columns; ++c) ws.set_column_width(c, WIDTH_ELEMENT_COLUMN);
}

void TableExcelFormatMixin::_format_worksheet(xlsx::Worksheet& ws, const SheetPart& part) const {
  const DataTable& rows = part.rows;
  const auto index_columns = static_cast<std::uint32_t>(rows.labels().level_count());
  const auto used_columns = index_columns + static_cast<std::uint32_t>(rows.column_count());
  const std::uint32_t names_row = COUNT_ROWS_NAME_TABLE + 1;
  const bool first = part.first_window();
  // The caption row and the header rows go with the first window.
  const std::uint32_t top = first ? 1 : part.sheet_row(part.header_rows);
  // With 4 header rows, a body offset of 100 and 54 rows held, the window covers sheet rows 106 to
  // 155. A later window holding header rows alone ends above `top`, and the range checks below
  // then skip the styling.
  const std::uint32_t last_row = rows.row_count() ? part.sheet_row(rows.row_count() - 1) : COUNT_ROWS_NAME_TABLE;

  if (first) {
    if (const auto height = calculate_title_row_height(part.longest_situation_name, used_columns)) ws.set_row_height(1, *height);
    ws.set_value(1, 1, name_table);
    if (used_columns > 1) ws.merge({{1, 1}, {1, used_columns}});
    for (std::uint32_t l = 0; l < index_columns; ++l) ws.set_value(names_row, l + 1, rows.labels().level_name(l));
  }

  const std::string font_name(OFFICE_CONSTANTS.other.font_name_default);
  if (last_row >= top)
    ws.update_style({{top, 1}, {last_row, used_columns}}, [&](xlsx::Style& style) {
      style.font.name = font_name;
      style.font.bold = false;
      style.alignment = {};
      style.alignment.horizontal = "center";
      style.alignment.vertical = "center";
      style.alignment.wrap_text = true;
    });
  if (last_row >= std::max(names_row, top))
    ws.update_style({{std::max(names_row, top), 1}, {last_row, used_columns}},
                    [](xlsx::Style& style) { style.border = xlsx::Border::all("thin", "000000"); });
  if (first) {
    // The rotation and the caption's left alignment must follow the base style, which resets the
    // whole alignment.
    if (used_columns > index_columns)
      ws.update_style({{names_row, index_columns + 1}, {names_row, used_columns}},
                      [](xlsx::Style& style) { style.alignment.text_rotation = 90; });
    ws.update_style({{1, 1}, {1, 1}}, [](xlsx::Style& style) { style.alignment.horizontal = "left"; });
    format_columns(ws, part);
    ws.set_row_height(names_row, calculate_control_row_height(rows));
  }

  _highlight_breaches_body(ws, part);
  highlight_section_index(ws, part);
}

void TableExcelFormatMixin::_highlight_breaches_body(xlsx::Worksheet& ws, const SheetPart& part) const {
  const DataTable& rows = part.rows;
  const auto index_columns = static_cast<std::uint32_t>(rows.labels().level_count());
  for (std::size_t c = 0; c < rows.column_count(); ++c) {
    const ParameterLimits limits = build_parameters_control_values(part, c);
    for (std::size_t r = part.header_rows; r < rows.row_count(); ++r) {
      const std::optional<double> value = number_of(rows.at(r, c));
      if (!value) continue;
      const auto fill = to_determine_cell_fill(*value, parameter_of(rows, r), limits);
      if (fill) fill_cell(ws, part.sheet_row(r), index_columns + 1 + static_cast<std::uint32_t>(c), *fill);
    }
  }
}

void TableExcelFormatMixin::highlight_section_index(xlsx::Worksheet& ws, const SheetPart& part) const {
  const DataTable& rows = part.rows;
  const RowLabels& labels = rows.labels();
  const std::string fill = magenta_fill(false);
  // A level is checked when a number can be read from its name. With 500 there, a flow of 501 is
  // filled and one of exactly 500 is not.
  for (std::size_t l = 1; l < labels.level_count(); ++l) {
    const auto mdp = AddIndexSection::get_mdp_from_str(labels.level_name(l));
    if (!mdp) continue;
    for (std::size_t r = part.header_rows; r < rows.row_count(); ++r) {
      const std::optional<double> flow = number_of(labels.label(r, l));
      if (flow && *flow > static_cast<double>(*mdp)) fill_cell(ws, part.sheet_row(r), static_cast<std::uint32_t>(l + 1), fill);
    }
  }
}

}  // namespace velto::tables_cd
