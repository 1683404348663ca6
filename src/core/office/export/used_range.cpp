#include "core/office/export/used_range.h"

#include <algorithm>

namespace velto {

xlsx::CellRangeRef used_range(const xlsx::Worksheet& sheet) {
  if (sheet.max_row() == 0 || sheet.max_col() == 0) return {{1, 1}, {1, 1}};
  xlsx::CellRef first{sheet.max_row(), sheet.max_col()};
  sheet.for_each_cell([&](xlsx::CellRef cell, const xlsx::CellValue&) {
    first.row = std::min(first.row, cell.row);
    first.col = std::min(first.col, cell.col);
  });
  return {first, {sheet.max_row(), sheet.max_col()}};
}

}  // namespace velto
