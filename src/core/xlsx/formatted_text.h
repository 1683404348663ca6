#pragma once
// The text a spreadsheet program on a Russian desktop shows for a cell: its value put through the cell's
// number format ("0.00", "#,##0", "0%", "dd.mm.yyyy", sections, literals), with a decimal comma and a
// no-break space between thousands. Colours and conditions in brackets are dropped; a fill ("*x") adds
// nothing, since the text has no cell width to fill.

#include <string>
#include <string_view>

#include "core/xlsx/cell_value.h"

namespace velto::xlsx {

std::string formatted_text(const CellValue& value, std::string_view format_code);

}  // namespace velto::xlsx
