#pragma once
// The used range of a sheet as a spreadsheet program reports it: the block from the first to the last
// row and column holding a cell record (a value or a format); A1 alone for an empty sheet.

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/worksheet.h"

namespace velto {

xlsx::CellRangeRef used_range(const xlsx::Worksheet& sheet);

}  // namespace velto
