/*
 * Sets texts and styles on worksheet cells for a common table look. Writing a header styles one
 * cell, so frame_header is applied over the whole block afterwards for borders and fill.
 */
#include "domain/calc/table_allowed_values/allowed_sheet_style.h"

#include <string>

#include "core/xlsx/worksheet.h"

namespace velto::allowed_values {

void write_title(xlsx::Worksheet& ws, std::string_view title) {
  ws.set_value(1, 1, std::string(title));
  ws.update_style(xlsx::CellRangeRef::parse("A1"), [](xlsx::Style& style) {
    style.font.bold = true;
    style.font.size = 12;
  });
}

void write_header(xlsx::Worksheet& ws, std::string_view block, std::string_view text, bool small) {
  const xlsx::CellRangeRef range = xlsx::CellRangeRef::parse(block);
  ws.set_value(range.first, std::string(text));
  // A block of a single cell such as "D4" is left unmerged.
  if (range.rows() > 1 || range.columns() > 1) ws.merge(range);
  // Just the first cell is styled, as it carries the text of a merged block.
  ws.update_style(xlsx::CellRangeRef{range.first, range.first}, [small](xlsx::Style& style) {
    style.font.bold = true;
    if (small) style.font.size = 9;
    style.alignment.horizontal = "center";
    style.alignment.vertical = "center";
    style.alignment.wrap_text = true;
  });
}

void frame_header(xlsx::Worksheet& ws, const xlsx::CellRangeRef& block) {
  ws.update_style(block, [](xlsx::Style& style) {
    style.border = xlsx::Border::all("thin");
    style.fill = xlsx::Fill::solid("D9E1F2");
    style.alignment.horizontal = "center";
    style.alignment.vertical = "center";
    style.alignment.wrap_text = true;
  });
}

void frame_cells(xlsx::Worksheet& ws, const xlsx::CellRangeRef& block) {
  ws.update_style(block, [](xlsx::Style& style) { style.border = xlsx::Border::all("thin"); });
}

void centre_cells(xlsx::Worksheet& ws, const xlsx::CellRangeRef& block, bool horizontal, bool wrap) {
  ws.update_style(block, [horizontal, wrap](xlsx::Style& style) {
    // With `horizontal` false the horizontal alignment is not touched and only the vertical one is
    // centred; likewise `wrap` false leaves wrapping as it was.
    if (horizontal) style.alignment.horizontal = "center";
    style.alignment.vertical = "center";
    if (wrap) style.alignment.wrap_text = true;
  });
}

}  // namespace velto::allowed_values
