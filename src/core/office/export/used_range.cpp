/*
 * Finds the blocks of a sheet worth exporting by passing once over its stored cells, either all of
 * them or just the visible ones with a value.
 */
#include "core/office/export/used_range.h"

#include <algorithm>

namespace velto {

xlsx::CellRangeRef used_range(const xlsx::Worksheet& sheet) {
  if (sheet.max_row() == 0 || sheet.max_col() == 0) return {{1, 1}, {1, 1}};
  // Starts at the far corner and shrinks towards the first cell: with cells B3 and D7 it goes from
  // D7 to row 3, column 2.
  xlsx::CellRef first{sheet.max_row(), sheet.max_col()};
  sheet.for_each_cell([&](xlsx::CellRef cell, const xlsx::CellValue&) {
    first.row = std::min(first.row, cell.row);
    first.col = std::min(first.col, cell.col);
  });
  return {first, {sheet.max_row(), sheet.max_col()}};
}

std::optional<xlsx::CellRangeRef> shown_values_range(const xlsx::Worksheet& sheet, const xlsx::CellRangeRef& block) {
  std::optional<xlsx::CellRangeRef> shown;
  sheet.for_each_cell([&](xlsx::CellRef cell, const xlsx::CellValue& value) {
    if (!block.contains(cell) || xlsx::is_empty(value)) return;
    if (const auto* text = std::get_if<std::string>(&value); text && text->empty()) return;
    if (sheet.row_hidden(cell.row) || sheet.column_hidden(cell.col)) return;
    // The first match seeds both corners; later ones can only widen the block.
    if (!shown) {
      shown = xlsx::CellRangeRef{cell, cell};
      return;
    }
    shown->first = {std::min(shown->first.row, cell.row), std::min(shown->first.col, cell.col)};
    shown->last = {std::max(shown->last.row, cell.row), std::max(shown->last.col, cell.col)};
  });
  return shown;
}

}  // namespace velto
