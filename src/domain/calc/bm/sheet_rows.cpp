/*
 * Turns the active worksheet into plain vectors of cell values and reads single cells from them as
 * text or number. The loading functions check the file, open it for computed values and copy the
 * cells; the two cell readers then accept a column past the end of a row, which the copying makes
 * common.
 */
#include "domain/calc/bm/sheet_rows.h"

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto::bm {

void require_file(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing, so such a path
  // and a directory both end in FileNotFoundError.
  if (!std::filesystem::is_regular_file(path, error)) throw FileNotFoundError("Файл не найден: " + text::path_text(path));
}

SheetRows sheet_rows(xlsx::Workbook& workbook) {
  SheetRows rows;
  if (workbook.sheet_count() == 0) return rows;
  const xlsx::Worksheet& sheet = workbook.sheet(workbook.active_sheet());
  const std::uint32_t last_row = sheet.max_row();
  const std::uint32_t last_col = sheet.max_col();
  rows.reserve(last_row);
  // Sheet rows count from 1 and vector rows from 0. Blank rows stay as empty vectors, so index i
  // is still sheet row i + 1.
  for (std::uint32_t r = 1; r <= last_row; ++r) {
    SheetRow row;
    row.reserve(last_col);
    for (std::uint32_t c = 1; c <= last_col; ++c) row.push_back(sheet.value(r, c));
    while (!row.empty() && xlsx::is_empty(row.back())) row.pop_back();
    rows.push_back(std::move(row));
  }
  return rows;
}

SheetRows read_active_sheet(const std::filesystem::path& path) {
  require_file(path);
  xlsx::OpenOptions options;
  options.data_only = true;
  xlsx::Workbook workbook = xlsx::Workbook::open(path, options);
  return sheet_rows(workbook);
}

std::string cell_text(const SheetRow& row, std::size_t col) {
  if (col >= row.size()) return {};
  return std::string(text::strip(xlsx::to_display_text(row[col])));
}

MaybeNumber cell_number(const SheetRow& row, std::size_t col) {
  if (col >= row.size()) return std::nullopt;
  const xlsx::CellValue& value = row[col];
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  // A logical cell counts as a number, 1 or 0.
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? 1.0 : 0.0;
  if (const auto* text = std::get_if<std::string>(&value)) return text::try_parse_double(text::strip(*text));
  return std::nullopt;
}

}  // namespace velto::bm
