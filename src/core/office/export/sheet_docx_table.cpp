#include "core/office/export/sheet_docx_table.h"

#include <algorithm>
#include <cmath>

#include "core/error/error.h"
#include "core/office/office_constants.h"
#include "core/xlsx/formatted_text.h"

namespace velto {
namespace {

// Most cells of one table: a Word table holds each cell as a dozen XML elements, and a sheet with two
// far-apart cells would otherwise make a table of its whole grid.
constexpr std::uint64_t kMaxDocxTableCells = 200'000;

std::vector<std::uint32_t> visible(std::uint32_t first, std::uint32_t last, const std::function<bool(std::uint32_t)>& hidden) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = first; i <= last; ++i)
    if (!hidden(i)) out.push_back(i);
  return out;
}

// Table positions of the shown sheet lines from `first` to `last`, as [begin, end) of `shown`.
std::pair<int, int> shown_span(const std::vector<std::uint32_t>& shown, std::uint32_t first, std::uint32_t last) {
  const auto begin = std::lower_bound(shown.begin(), shown.end(), first);
  const auto end = std::upper_bound(shown.begin(), shown.end(), last);
  return {static_cast<int>(begin - shown.begin()), static_cast<int>(end - shown.begin())};
}

// Grid and cell widths in proportion to the sheet's column widths, together the text width of the page.
void size_columns(docx::Document& document, docx::Table& table, const xlsx::Worksheet& sheet,
                  const std::vector<std::uint32_t>& columns) {
  std::vector<double> widths;
  double total = 0;
  for (std::uint32_t c : columns) total += widths.emplace_back(sheet.column_width(c).value_or(xlsx::kDefaultColumnWidth));
  if (total <= 0) return;
  const double text_width = static_cast<double>(document.last_section().usable_width().twips());
  std::vector<std::string> twips;
  for (double width : widths) twips.push_back(std::to_string(std::llround(text_width * width / total)));
  std::size_t index = 0;
  for (pugi::xml_node col : table.node().child("w:tblGrid").children("w:gridCol"))
    if (index < twips.size()) col.attribute("w:w") = twips[index++].c_str();
  for (pugi::xml_node tr : table.node().children("w:tr")) {
    index = 0;
    for (pugi::xml_node tc : tr.children("w:tc"))
      if (index < twips.size()) tc.child("w:tcPr").child("w:tcW").attribute("w:w") = twips[index++].c_str();
  }
}

// A sheet left to its general alignment puts numbers and dates to the right, truth values in the
// middle and texts to the left.
docx::Alignment general_alignment(const xlsx::CellValue& value) {
  if (std::holds_alternative<double>(value) || std::holds_alternative<std::int64_t>(value) ||
      std::holds_alternative<xlsx::DateTime>(value))
    return docx::Alignment::right;
  if (std::holds_alternative<bool>(value)) return docx::Alignment::center;
  return docx::Alignment::left;
}

std::optional<docx::Alignment> alignment_of(const std::string& horizontal) {
  if (horizontal == "left") return docx::Alignment::left;
  if (horizontal == "center" || horizontal == "centerContinuous") return docx::Alignment::center;
  if (horizontal == "right") return docx::Alignment::right;
  if (horizontal == "justify" || horizontal == "distributed") return docx::Alignment::justify;
  return std::nullopt;
}

std::optional<docx::VerticalAlignment> vertical_alignment_of(const std::string& vertical) {
  if (vertical == "top") return docx::VerticalAlignment::top;
  if (vertical == "center" || vertical == "justify" || vertical == "distributed") return docx::VerticalAlignment::center;
  if (vertical == "bottom") return docx::VerticalAlignment::bottom;
  return std::nullopt;
}

// The sheet cell's font, boldness and alignment on the table cell's text.
void copy_look(docx::TableCell& cell, const xlsx::CellValue& value, const xlsx::Style& style, const std::string& font) {
  if (const auto vertical = vertical_alignment_of(style.alignment.vertical)) cell.set_vertical_alignment(*vertical);
  const auto alignment = alignment_of(style.alignment.horizontal).value_or(general_alignment(value));
  for (const auto& paragraph : cell.paragraphs()) {
    paragraph.format().set_alignment(alignment);
    for (const auto& run : paragraph.runs()) {
      run.format().set_font(font);
      if (style.font.bold) run.format().set_bold(true);
    }
  }
}

// Rows repeated on every page the table runs onto: the shown rows above the sheet's frozen panes, else
// the first row.
void mark_header_rows(const docx::Table& table, const xlsx::Worksheet& sheet, const std::vector<std::uint32_t>& rows) {
  const auto frozen = sheet.frozen_panes();
  const std::uint32_t below_header = frozen && frozen->row > rows.front() ? frozen->row : rows.front() + 1;
  for (std::size_t i = 0; i < rows.size() && rows[i] < below_header; ++i)
    table.row(static_cast<int>(i)).set_repeat_as_header(true);
}

}  // namespace

std::optional<docx::Table> append_sheet_table(docx::Document& document, const xlsx::Worksheet& sheet,
                                              const xlsx::CellRangeRef& block) {
  const auto rows = visible(block.first.row, block.last.row, [&](std::uint32_t r) { return sheet.row_hidden(r); });
  const auto columns = visible(block.first.col, block.last.col, [&](std::uint32_t c) { return sheet.column_hidden(c); });
  if (rows.empty() || columns.empty()) return std::nullopt;
  if (static_cast<std::uint64_t>(rows.size()) * columns.size() > kMaxDocxTableCells)
    throw ValueError("Лист " + sheet.name() + " слишком велик для таблицы Word: " + std::to_string(rows.size()) +
                     " строк × " + std::to_string(columns.size()) + " столбцов (не больше " +
                     std::to_string(kMaxDocxTableCells) + " ячеек)");

  docx::Table table = document.add_table(static_cast<int>(rows.size()), static_cast<int>(columns.size()));
  table.set_style("Table Grid");
  // As wide as the text area, whatever the number of columns.
  pugi::xml_node width = table.node().child("w:tblPr").child("w:tblW");
  width.attribute("w:w") = "5000";
  width.attribute("w:type") = "pct";

  const std::string font(OFFICE_CONSTANTS.other.font_name_default);
  auto row = rows.begin();
  for (pugi::xml_node tr : table.node().children("w:tr")) {
    auto col = columns.begin();
    for (pugi::xml_node tc : tr.children("w:tc")) {
      docx::TableCell cell(document, tc);
      const xlsx::Style style = sheet.style({*row, *col});
      const xlsx::CellValue value = sheet.value(*row, *col);
      cell.set_text(xlsx::formatted_text(value, style.number_format));
      copy_look(cell, value, style, font);
      ++col;
    }
    ++row;
  }
  size_columns(document, table, sheet, columns);
  mark_header_rows(table, sheet, rows);

  for (const xlsx::CellRangeRef& merged : sheet.merged_ranges()) {
    if (!merged.intersects(block)) continue;
    const auto [top, bottom] = shown_span(rows, merged.first.row, merged.last.row);
    const auto [left, right] = shown_span(columns, merged.first.col, merged.last.col);
    if (top >= bottom || left >= right || (bottom - top == 1 && right - left == 1)) continue;
    table.merge(top, left, bottom - 1, right - 1);
  }
  return table;
}

}  // namespace velto
