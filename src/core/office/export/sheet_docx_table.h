#pragma once
// A block of a sheet copied into a Word document as a table: one cell per sheet cell with its displayed
// text, the sheet's merged cells merged, style "Table Grid", the page width, "Times New Roman".

#include "core/docx/document.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/worksheet.h"

namespace velto {

// Appends the table at the end of the document (the block must hold at least one cell).
docx::Table append_sheet_table(docx::Document& document, const xlsx::Worksheet& sheet, const xlsx::CellRangeRef& block);

}  // namespace velto
