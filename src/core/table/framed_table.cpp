/*
 * Draws the table in two passes. The first turns cells into text and finds the width and alignment
 * of the columns; the second builds the lines from these results. No line can be drawn earlier,
 * since the last row may still widen a column or turn it to the left.
 */
#include "core/table/framed_table.h"

#include <algorithm>
#include <cstddef>

#include "core/text/utf8.h"

namespace velto {
namespace {

std::string cell_text(const Value& value) { return as_text(value); }

std::string padded(const std::string& text, std::size_t width, bool right) {
  // Width is counted in characters, not bytes: "Лесная" takes 6 places though it has 12 bytes.
  const std::size_t length = text::utf8_length(text);
  const std::string fill(width > length ? width - length : 0, ' ');
  return right ? fill + text : text + fill;
}

std::string border(const std::vector<std::size_t>& widths, char edge, char joint) {
  std::string line(1, edge);
  for (std::size_t c = 0; c < widths.size(); ++c) {
    if (c > 0) line += joint;
    // The two extra dashes stand under the spaces that content_line puts around a cell.
    line += std::string(widths[c] + 2, '-');
  }
  return line + edge;
}

std::string content_line(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                         const std::vector<bool>& right) {
  std::string line = "|";
  for (std::size_t c = 0; c < widths.size(); ++c) line += " " + padded(cells[c], widths[c], right[c]) + " |";
  return line;
}

}  // namespace

std::string framed_table(const std::vector<std::string>& headers, const Rows& rows) {
  const std::size_t columns = headers.size();
  std::vector<std::size_t> widths(columns);
  // A column counts as numeric until a cell disproves it, so one without rows or with empty cells
  // alone is aligned right.
  std::vector<bool> numeric(columns, true);
  std::vector<std::vector<std::string>> cells(rows.size(), std::vector<std::string>(columns));
  for (std::size_t c = 0; c < columns; ++c) widths[c] = text::utf8_length(headers[c]);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      // Cells beyond the headers are not read.
      const Value value = c < rows[r].size() ? rows[r][c] : Value{};
      if (!is_empty(value) && !is_number(value)) numeric[c] = false;
      cells[r][c] = cell_text(value);
      widths[c] = std::max(widths[c], text::utf8_length(cells[r][c]));
    }
  }
  std::string out = border(widths, '+', '+') + "\n" + content_line(headers, widths, numeric) + "\n" +
                    border(widths, '|', '+') + "\n";
  for (const auto& row : cells) out += content_line(row, widths, numeric) + "\n";
  return out + border(widths, '+', '+');
}

}  // namespace velto
