#pragma once
// Reading the <sheetData> element of a worksheet part into a cell store. Cells without a value, a
// formula or a format are skipped (a small file may hold millions of them), except those a merged
// block covers: the sheet keeps those, so that they count in its used range.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/xlsx/cell_store.h"
#include "core/xlsx/merged_cells.h"

namespace velto::xlsx {

struct SheetDataSource {
  std::string_view xml;         // the <sheetData> element
  std::string part;             // part name, for messages
  std::string sheet_name;       // for the message of the cell cap
  bool keep_formulas = true;
  bool date1904 = false;
  std::uint64_t max_cells = 0;  // past it the sheet is refused with a SizeLimitError
  const MergedCells* merges = nullptr;
};

// Fills `store` (expected empty); throws FormatError for broken sheet data.
void read_sheet_data(const SheetDataSource& source, CellStore& store);

}  // namespace velto::xlsx
