#include "core/office/export/sheet_docx_table.h"

#include <algorithm>

#include "core/office/office_constants.h"

namespace velto {

docx::Table append_sheet_table(docx::Document& document, const xlsx::Worksheet& sheet, const xlsx::CellRangeRef& block) {
  const auto rows = static_cast<int>(block.rows());
  const auto columns = static_cast<int>(block.columns());
  docx::Table table = document.add_table(rows, columns);
  table.set_style("Table Grid");
  // As wide as the text area, whatever the number of columns.
  pugi::xml_node width = table.node().child("w:tblPr").child("w:tblW");
  width.attribute("w:w") = "5000";
  width.attribute("w:type") = "pct";

  const std::string font(OFFICE_CONSTANTS.other.font_name_default);
  std::uint32_t row = block.first.row;
  for (pugi::xml_node tr : table.node().children("w:tr")) {
    std::uint32_t col = block.first.col;
    for (pugi::xml_node tc : tr.children("w:tc")) {
      docx::TableCell cell(document, tc);
      cell.set_text(xlsx::to_display_text(sheet.value(row, col)));
      for (const auto& paragraph : cell.paragraphs())
        for (const auto& run : paragraph.runs()) run.format().set_font(font);
      ++col;
    }
    ++row;
  }

  for (const xlsx::CellRangeRef& merged : sheet.merged_ranges()) {
    if (!merged.intersects(block)) continue;
    const std::uint32_t top = std::max(merged.first.row, block.first.row);
    const std::uint32_t left = std::max(merged.first.col, block.first.col);
    const std::uint32_t bottom = std::min(merged.last.row, block.last.row);
    const std::uint32_t right = std::min(merged.last.col, block.last.col);
    if (top == bottom && left == right) continue;
    table.merge(static_cast<int>(top - block.first.row), static_cast<int>(left - block.first.col),
                static_cast<int>(bottom - block.first.row), static_cast<int>(right - block.first.col));
  }
  return table;
}

}  // namespace velto
