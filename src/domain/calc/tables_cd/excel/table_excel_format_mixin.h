#pragma once
// Layout of a written sheet of controlled elements: the caption row, the rotated element names, the
// fonts, borders and widths, and the highlighting of values beyond their limits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/calc/tables_cd/excel/table_state.h"

namespace velto::tables_cd {

class TableExcelFormatMixin : public virtual TableState {
 public:
  static constexpr std::uint32_t COUNT_ROWS_NAME_TABLE = 1;
  static constexpr double WIDTH_ELEMENT_COLUMN = 10.0;

  void _format_worksheet(xlsx::Worksheet& ws, const SheetPart& part) const override;
  void format_columns(xlsx::Worksheet& ws, const SheetPart& part) const override;
  // Cell fills by to_determine_cell_fill.
  void _highlight_breaches_body(xlsx::Worksheet& ws, const SheetPart& part) const override;

  // The limits of one element column from the header rows below the names row.
  static ParameterLimits build_parameters_control_values(const SheetPart& part, std::size_t column);
  // Height of the element-names row.
  static double calculate_control_row_height(const DataTable& rows);
  // Height of the caption row for the table's longest situation name, or none to keep the default.
  std::optional<double> calculate_title_row_height(std::size_t longest, std::size_t used_columns) const;
  // The light or dark magenta fill (six hexadecimal digits) of the report palette.
  static std::string magenta_fill(bool dark);

 protected:
  // A solid fill and the bold font on one cell.
  static void fill_cell(xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col, std::string_view rgb);

 private:
  void highlight_section_index(xlsx::Worksheet& ws, const SheetPart& part) const;
};

}  // namespace velto::tables_cd
