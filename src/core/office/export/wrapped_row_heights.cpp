/*
 * Estimates how many lines each wrapped text takes from character counts, with no font measuring,
 * and sets row heights from that. fit_wrapped_rows walks the cells, finds wrap and font size
 * through the cell's style, asks wrapped_lines for the line count at the column's width and keeps
 * the tallest result per row. The heights are stored in the sheet only after the walk.
 */
#include "core/office/export/wrapped_row_heights.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "core/xlsx/workbook.h"

namespace velto {
namespace {

constexpr double kDefaultFontSize = 11.0;
// Excel's row of 15 points for a font of 11.
constexpr double kRowHeightOfDefaultFont = 15.0;

// Lines of `text` when its words are laid out greedily on lines of `capacity` characters.
std::size_t wrapped_lines(const std::string& text, std::size_t capacity) {
  std::size_t lines = 0;
  for (const std::string& paragraph : text::split_lines(text)) {
    std::size_t line_length = 0;
    std::size_t paragraph_lines = 1;
    for (const std::string& word : text::split_whitespace(paragraph)) {
      std::size_t length = text::utf8_length(word);
      // The 1 is the blank between two words. With capacity 10, words of 4 and 5 characters share
      // a line (4 + 1 + 5 = 10), words of 5 and 5 do not.
      if (line_length > 0 && line_length + 1 + length <= capacity) {
        line_length += 1 + length;
        continue;
      }
      if (line_length > 0) ++paragraph_lines;
      // A word longer than a line is broken over as many lines as it fills.
      paragraph_lines += (length > 0 ? (length - 1) / capacity : 0);
      // What stands on the last line of a broken word, from 1 to `capacity`: with capacity 10, a
      // word of 25 adds 2 lines and leaves 5, a word of 20 adds 1 and leaves a full 10.
      line_length = length > capacity ? (length - 1) % capacity + 1 : length;
    }
    lines += paragraph_lines;
  }
  return std::max<std::size_t>(lines, 1);
}

}  // namespace

void fit_wrapped_rows(xlsx::Worksheet& sheet) {
  std::set<std::pair<std::uint32_t, std::uint32_t>> merge_anchors;
  for (const auto& merged : sheet.merged_ranges()) merge_anchors.emplace(merged.first.row, merged.first.col);

  // Formats are shared by many cells: each is looked at once.
  struct StyleFacts {
    bool wrap = false;
    double font_size = kDefaultFontSize;
  };
  std::unordered_map<xlsx::StyleId, StyleFacts> styles;
  auto facts_of = [&](xlsx::StyleId id) -> const StyleFacts& {
    auto it = styles.find(id);
    if (it == styles.end()) {
      const xlsx::Style style = sheet.workbook().style(id);
      it = styles.emplace(id, StyleFacts{style.alignment.wrap_text, style.font.size.value_or(kDefaultFontSize)}).first;
    }
    return it->second;
  };

  // Setting a height during the walk would make row_height(cell.row) count as given, and later,
  // taller cells of the row would be skipped.
  std::map<std::uint32_t, double> heights;
  sheet.for_each_cell([&](xlsx::CellRef cell, const xlsx::CellValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (!text || text->empty() || sheet.row_height(cell.row) || sheet.row_hidden(cell.row) ||
        sheet.column_hidden(cell.col) || merge_anchors.count({cell.row, cell.col}) || sheet.is_merge_covered(cell))
      return;
    const StyleFacts& style = facts_of(sheet.style_id(cell));
    if (!style.wrap) return;
    const double width = sheet.column_width(cell.col).value_or(xlsx::kDefaultColumnWidth);
    const auto capacity = static_cast<std::size_t>(std::max(1.0, width));
    const std::size_t lines = wrapped_lines(*text, capacity);
    if (lines < 2) return;
    // Scales with the font: size 22 gives 22 * 15 / 11 = 30 points a line, so three lines need 90.
    const double line_height = style.font_size * kRowHeightOfDefaultFont / kDefaultFontSize;
    double& height = heights[cell.row];
    height = std::max(height, static_cast<double>(lines) * line_height);
  });
  for (const auto& [row, height] : heights) sheet.set_row_height(row, height);
}

}  // namespace velto
