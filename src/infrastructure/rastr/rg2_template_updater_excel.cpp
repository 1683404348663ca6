// Reading of the field-definition workbook.

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/rastr/rg2_template_updater.h"

namespace velto::rastr::templates {
namespace {

constexpr std::uint32_t kFirstFieldRow = 6;
constexpr std::uint32_t kNameColumn = 1;       // A
constexpr std::uint32_t kTypeColumn = 3;       // C
constexpr std::uint32_t kNameRefColumn = 10;   // J, always passed as text
constexpr std::uint32_t kLastPropColumn = 16;  // P
constexpr std::uint32_t kFlagColumn = 17;      // Q

// Keeps the cell's own kind, so a numeric property reaches set_prop as a number and not as text.
// Kinds without a branch of their own fall back to their display text.
Value to_value(const xlsx::CellValue& cell) {
  if (const auto* b = std::get_if<bool>(&cell)) return *b;
  if (const auto* i = std::get_if<std::int64_t>(&cell)) return *i;
  if (const auto* d = std::get_if<double>(&cell)) return *d;
  if (const auto* s = std::get_if<std::string>(&cell)) return *s;
  if (xlsx::is_empty(cell)) return Value{};
  return xlsx::to_display_text(cell);
}

// A text of blanks alone counts as no value, so such a cell sets no property.
bool blank(const xlsx::CellValue& cell) {
  const auto* s = std::get_if<std::string>(&cell);
  return xlsx::is_empty(cell) || (s && text::strip(*s).empty());
}

std::string cell_text(const xlsx::Worksheet& sheet, std::uint32_t row, std::uint32_t col) {
  return std::string(text::strip(xlsx::to_display_text(sheet.value(row, col))));
}

// Logical true, a number whose integer part is 1, or a text of the whole number 1.
bool add_flag(const xlsx::CellValue& cell) {
  if (const auto* b = std::get_if<bool>(&cell)) return *b;
  if (const auto* i = std::get_if<std::int64_t>(&cell)) return *i == 1;
  // Truncation lets 1.9 set the flag, while 0.9 and 2.0 do not.
  if (const auto* d = std::get_if<double>(&cell)) return std::trunc(*d) == 1;
  if (const auto* s = std::get_if<std::string>(&cell)) return text::try_parse_int(*s) == std::optional<std::int64_t>(1);
  return false;
}

// The type code of column C; anything that is not a whole number reads as a real column.
int type_code(const xlsx::CellValue& cell) {
  if (const auto* i = std::get_if<std::int64_t>(&cell)) return static_cast<int>(*i);
  if (const auto* d = std::get_if<double>(&cell)) {
    // A fraction is cut off, so 2.7 gives 2; NaN and infinity cannot be converted and fall through
    // to PR_REAL. The range is not checked here: a code such as 9 is passed on, and add_column
    // rejects it with an error for that field.
    if (std::isfinite(*d)) return static_cast<int>(std::trunc(*d));
  }
  if (const auto* s = std::get_if<std::string>(&cell)) {
    if (const auto parsed = text::try_parse_int(*s)) return static_cast<int>(*parsed);
  }
  return PR_REAL;
}

std::optional<TableDef> read_sheet(const xlsx::Worksheet& sheet) {
  TableDef tdef;
  // The table is named by the sheet itself and not by a cell; description, key and template name
  // come from B2, B3 and B4.
  tdef.name = std::string(text::strip(sheet.name()));
  if (tdef.name.empty()) return std::nullopt;
  tdef.description = cell_text(sheet, 2, 2);
  tdef.key = cell_text(sheet, 3, 2);
  tdef.template_name = cell_text(sheet, 4, 2);
  for (std::uint32_t row = kFirstFieldRow; row <= sheet.max_row(); ++row) {
    if (!add_flag(sheet.value(row, kFlagColumn))) continue;
    ColDef col;
    col.name = cell_text(sheet, row, kNameColumn);
    // A flagged row without a field name is passed over without an error.
    if (col.name.empty()) continue;
    col.tip = type_code(sheet.value(row, kTypeColumn));
    for (std::uint32_t column = 2; column <= kLastPropColumn; ++column) {
      // The type travels in ColDef::tip and is given when the column is created, so it is kept out
      // of the properties.
      if (column == kTypeColumn) continue;
      const xlsx::CellValue cell = sheet.value(row, column);
      if (blank(cell)) continue;
      // The property index is the column number less 2: B (2) gives FL_NAME 0, F (6) gives FL_ZAG
      // 4, J (10) gives FL_NAMEREF 8 and P (16) gives 14. Moving a workbook column therefore
      // changes which property it sets.
      col.props[static_cast<int>(column) - 2] =
          column == kNameRefColumn ? Value{xlsx::to_display_text(cell)} : to_value(cell);
    }
    tdef.cols.push_back(std::move(col));
  }
  // A sheet with no flagged field yields nothing, even when its description or key is filled in.
  if (tdef.cols.empty()) return std::nullopt;
  return tdef;
}

}  // namespace

std::vector<TableDef> parse_excel(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw FileNotFoundError("Excel не найден: " + text::path_text(path));
  xlsx::OpenOptions options;
  options.data_only = true;
  xlsx::Workbook book = xlsx::Workbook::open(path, options);
  std::vector<TableDef> tables;
  for (std::size_t i = 0; i < book.sheet_count(); ++i) {
    if (auto tdef = read_sheet(book.sheet(i))) tables.push_back(std::move(*tdef));
  }
  return tables;
}

}  // namespace velto::rastr::templates
