#pragma once
// The shared look of the allowed-value sheets: bold title, framed and filled header, framed cells.

#include <cstdint>
#include <string_view>

#include "core/xlsx/cell_ref.h"

namespace velto::xlsx {
class Worksheet;
}

namespace velto::allowed_values {

void write_title(xlsx::Worksheet& ws, std::string_view title);
// A header text, bold, centred both ways and wrapped; `small` gives 9 pt.
void write_header(xlsx::Worksheet& ws, std::string_view block, std::string_view text, bool small = false);
// Thin borders, the fill "D9E1F2" and centring over the header block.
void frame_header(xlsx::Worksheet& ws, const xlsx::CellRangeRef& block);
// Thin borders over a block of data cells.
void frame_cells(xlsx::Worksheet& ws, const xlsx::CellRangeRef& block);
// Centres a block both ways; `wrap` wraps its text too.
void centre_cells(xlsx::Worksheet& ws, const xlsx::CellRangeRef& block, bool horizontal, bool wrap = false);

}  // namespace velto::allowed_values
