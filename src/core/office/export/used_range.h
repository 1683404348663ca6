#pragma once
// The used range of a sheet as a spreadsheet program reports it: the block from the first to the last
// row and column holding a cell record (a value or a format); A1 alone for an empty sheet.

#include <optional>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/worksheet.h"

namespace velto {

xlsx::CellRangeRef used_range(const xlsx::Worksheet& sheet);

// The part of `block` a reader sees: the first to the last shown row and column holding a value (an
// empty text is none), so formatted but empty edges, such as an empty column A, are left out. Nullopt
// when no shown cell of the block holds a value.
std::optional<xlsx::CellRangeRef> shown_values_range(const xlsx::Worksheet& sheet, const xlsx::CellRangeRef& block);

}  // namespace velto
