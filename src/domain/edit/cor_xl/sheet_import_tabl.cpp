/*
 * Gathers a sheet into one set_array call: A2 names the table, A4 holds the write mode, row 1 from
 * column B the field names, and the rows below the data. Nothing is written until the whole sheet
 * has been read.
 */
#include <algorithm>
#include <vector>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "core/xlsx/worksheet.h"
#include "domain/edit/cor_xl/sheet_cells.h"
#include "domain/edit/cor_xl/sheet_handlers.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::cor_xl {

ImportTabl::ImportTabl(rastr::RastrModel& rm, const xlsx::Worksheet& wb_sheet) : BaseEditExcel(rm, wb_sheet) {
  const std::string table{text::strip(cell_text(wb_sheet, 2, 1))};
  const Value mode_cell = cell_value(wb_sheet, 4, 1);
  const int mode = static_cast<int>(as_int(mode_cell));
  std::vector<std::uint32_t> columns;
  std::vector<std::string> fields;
  for (std::uint32_t col = 2; col <= wb_sheet.max_col(); ++col) {
    std::string field = text::remove_whitespace(cell_text(wb_sheet, 1, col));
    if (field.empty()) continue;
    // Both lists grow together, so value i of a row belongs to field i; a column without a field
    // name is in neither.
    columns.push_back(col);
    fields.push_back(std::move(field));
  }
  Rows rows;
  for (std::uint32_t row = 2; row <= wb_sheet.max_row(); ++row) {
    Row values;
    values.reserve(columns.size());
    // Empty cells of a partly filled row are kept as empty values, which keeps the row as wide as
    // the field list.
    for (const std::uint32_t col : columns) values.push_back(cell_value(wb_sheet, row, col));
    // A row used only by the mode cell in A4 (or by notes in column A) is no table row.
    if (std::all_of(values.begin(), values.end(), [](const Value& v) { return is_empty(v); })) continue;
    rows.push_back(std::move(values));
  }
  (*rm.tb)(table).set_array(text::join(fields, ","), rows, mode);
}

}  // namespace velto::cor_xl
