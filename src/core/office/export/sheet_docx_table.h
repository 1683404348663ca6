#pragma once
// A block of a sheet copied into a Word document as a table: one cell per shown sheet cell (hidden rows
// and columns left out) with the text the sheet shows (its number format applied), bold and alignment, the sheet's merged cells
// merged, style "Table Grid", the page's text width shared in proportion to the sheet's column widths,
// "Times New Roman"; the rows above the sheet's frozen panes (else the first row) repeat on every page.

#include <optional>

#include "core/docx/document.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/worksheet.h"

namespace velto {

// Appends the table at the end of the document; nothing when the block shows no cell. A block of more
// shown cells than a Word table is given fails with a ValueError naming the sheet.
std::optional<docx::Table> append_sheet_table(docx::Document& document, const xlsx::Worksheet& sheet, const xlsx::CellRangeRef& block);

}  // namespace velto
