#pragma once
// Writing the <row> elements of a worksheet's <sheetData> from its cell store.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/xlsx/cell_store.h"

namespace velto::xlsx {

class SharedStrings;

struct SheetRows {
  const CellStore& cells;
  const SharedStrings& strings;  // texts of shared-string cells that carry a formula
  std::string_view prefix;       // namespace prefix of the sheet's elements ("x:") or ""
};

// Appends the rows [begin, end) of the store.
void write_sheet_rows(std::string& out, const SheetRows& sheet, std::size_t begin, std::size_t end);

}  // namespace velto::xlsx
