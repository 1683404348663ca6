/*
 * Renders a table as aligned plain text. The rows to show are picked first; then heading lines, an
 * optional line of label names and the data lines are collected as strings in a grid. Widths are
 * known once the grid is complete, so padding happens in its render step at the end. Outer
 * headings and outer labels that repeat their neighbour are left blank. Text is measured in UTF-8
 * code points, not bytes, so that non-Latin text lines up.
 */
#include "core/table/table_format.h"

#include <fmt/format.h>

#include <ostream>
#include <vector>

#include "core/table/value_order.h"

namespace velto {
namespace {

// In UTF-8 the second and later bytes of a character have the form 10xxxxxx.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that start a character: "Да" takes 4 bytes but has width 2.
std::size_t display_width(const std::string& text) {
  std::size_t width = 0;
  for (const char c : text) width += is_continuation_byte(c) ? 0 : 1;
  return width;
}

// The text cut to at most `width` characters, ending in "..." when cut.
std::string shortened(std::string text, std::size_t width) {
  // Below a width of 4 there is no room for a character plus the three dots, so the text stays
  // whole.
  if (display_width(text) <= width || width < 4) return text;
  std::size_t kept = 0;
  std::size_t bytes = 0;
  // Each pass takes one lead byte and its continuation bytes, so the cut never splits a character.
  // At width 10, a text of 15 characters keeps 7 and gains "...".
  while (bytes < text.size() && kept < width - 3) {
    ++bytes;
    while (bytes < text.size() && is_continuation_byte(text[bytes])) ++bytes;
    ++kept;
  }
  return text.substr(0, bytes) + "...";
}

// One line per cell: line breaks and tabs are shown escaped.
std::string one_line(const std::string& text) {
  // A raw line break would split the table line, and a tab would upset the counted widths.
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// The column type decides how a null looks: "NaN" in Int and Float columns, "None" in others. Line
// breaks are escaped before shortening, so the limit applies to the text as shown.
std::string cell_text(const Value& value, ColumnType type, std::size_t width) {
  if (is_empty(value)) return type == ColumnType::Int || type == ColumnType::Float ? "NaN" : "None";
  return shortened(one_line(as_text(value)), width);
}

std::string label_text(const Value& value, std::size_t width) {
  return is_empty(value) ? std::string("None") : shortened(one_line(as_text(value)), width);
}

// Compares the parts from 0 to through, inclusive; both vectors must be longer than through.
bool same_leading(const std::vector<Value>& a, const std::vector<Value>& b, std::size_t through) {
  for (std::size_t i = 0; i <= through; ++i)
    if (!values_identical(a[i], b[i])) return false;
  return true;
}

// Cells of the output before layout. The first label_columns cells of a line are padded on the
// right, the others on the left.
struct Grid {
  std::vector<std::vector<std::string>> lines;
  std::size_t label_columns = 0;

  std::string render() const {
    std::vector<std::size_t> widths;
    for (const auto& line : lines) {
      // Lines may differ in length; widths grows to the longest one.
      if (widths.size() < line.size()) widths.resize(line.size(), 0);
      for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], display_width(line[c]));
    }
    std::string out;
    for (const auto& line : lines) {
      std::string text;
      for (std::size_t c = 0; c < line.size(); ++c) {
        if (c) text += "  ";
        const std::string pad(widths[c] - display_width(line[c]), ' ');
        text += c < label_columns ? line[c] + pad : pad + line[c];
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (!out.empty()) out += '\n';
      out += text;
    }
    return out;
  }
};

// With no grid to draw, the headings and the row count still show what the table holds.
std::string empty_table_text(const DataTable& table) {
  std::string columns;
  for (const auto& key : table.keys()) columns += (columns.empty() ? "" : ", ") + key.text();
  return fmt::format("Empty DataTable\nColumns: [{}]\nRows: {}", columns, table.row_count());
}

}  // namespace

std::string format_table(const DataTable& table, FormatOptions options) {
  if (table.empty()) return empty_table_text(table);

  const RowLabels& labels = table.labels();
  const std::size_t label_columns = options.show_labels ? labels.level_count() : 0;
  const std::size_t levels = table.heading_levels();
  const std::size_t width = options.max_cell_width;

  std::vector<std::size_t> shown_rows;
  const bool cut = table.row_count() > options.max_rows;
  // With max_rows 60, a table of 61 rows shows 30 at each end and hides row 30. The minimum of 1
  // keeps a row at both ends for max_rows 0 or 1. A cut table has at least half rows, so the
  // subtraction below cannot wrap.
  const std::size_t half = std::max<std::size_t>(1, options.max_rows / 2);
  for (std::size_t r = 0; r < table.row_count(); ++r)
    if (!cut || r < half || r >= table.row_count() - half) shown_rows.push_back(r);

  Grid grid;
  grid.label_columns = label_columns;
  for (std::size_t level = 0; level < levels; ++level) {
    std::vector<std::string> line(label_columns);
    // The name of a heading level goes in the label column next to the data.
    if (label_columns) line.back() = table.heading_level_names()[level];
    for (std::size_t c = 0; c < table.column_count(); ++c) {
      const auto& parts = table.key(c).parts();
      // A heading part is blanked when it and the parts above it equal those of the column before;
      // the innermost level is always written. Headings (a, x), (a, y), (b, y) give "a", "", "b"
      // over "x", "y", "y".
      const bool repeats = level + 1 < levels && c > 0 && same_leading(parts, table.key(c - 1).parts(), level);
      line.push_back(repeats ? std::string() : label_text(parts[level], width));
    }
    grid.lines.push_back(std::move(line));
  }
  bool named_labels = false;
  for (const auto& name : labels.level_names()) named_labels = named_labels || !name.empty();
  if (label_columns && named_labels) {
    std::vector<std::string> line(labels.level_names().begin(), labels.level_names().end());
    // Pads the line with empty cells under the data columns.
    line.resize(label_columns + table.column_count());
    grid.lines.push_back(std::move(line));
  }

  Row previous_labels;
  for (std::size_t i = 0; i < shown_rows.size(); ++i) {
    const std::size_t r = shown_rows[i];
    // A jump in row numbers marks the hidden middle. Forgetting the previous labels makes the
    // first row after it show its labels in full.
    if (i > 0 && shown_rows[i - 1] + 1 != r) {
      grid.lines.emplace_back(label_columns + table.column_count(), "...");
      previous_labels.clear();
    }
    std::vector<std::string> line;
    if (label_columns) {
      const Row row_labels = labels.labels_of(r);
      for (std::size_t level = 0; level < label_columns; ++level) {
        // Same rule as for headings, applied downwards: after labels (a, 1), the row (a, 2) shows
        // a blank and "2".
        const bool repeats = level + 1 < label_columns && !previous_labels.empty() &&
                             same_leading(row_labels, previous_labels, level);
        line.push_back(repeats ? std::string() : label_text(row_labels[level], width));
      }
      previous_labels = row_labels;
    }
    for (std::size_t c = 0; c < table.column_count(); ++c)
      line.push_back(cell_text(table.column(c)[r], table.type(c), width));
    grid.lines.push_back(std::move(line));
  }

  std::string out = grid.render();
  // The footer gives the full size, since the lines above no longer show it.
  if (cut) out += fmt::format("\n\n[{} rows x {} columns]", table.row_count(), table.column_count());
  return out;
}

std::ostream& operator<<(std::ostream& out, const DataTable& table) { return out << format_table(table); }

}  // namespace velto
