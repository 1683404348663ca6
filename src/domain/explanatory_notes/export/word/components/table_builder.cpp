/*
 * Writes table nodes of the content tree as Word tables. A node with header_rows takes the path
 * with merges and vertical text, another node the simple path; both write the caption first, fill
 * the cells through write_cell() and close with an empty paragraph. In the merging path the
 * positions hidden by a merge are worked out first and skipped while writing, and the merges are
 * carried out once the text is in place. The first header row, or the first data row when a simple
 * table has no headers, fixes the number of columns.
 */
#include "domain/explanatory_notes/export/word/components/table_builder.h"

#include <algorithm>
#include <set>

#include "core/text/utf8.h"

namespace velto::notes {
namespace {

// A null value gives an empty cell.
std::string cell_text(const Node& value) { return value.is_null() ? std::string() : value.to_text(); }

// Reduces each run of spaces to one, so "a   b" becomes "a b"; a leading run also keeps one space.
// Going byte by byte is fine for UTF-8, where the space byte never occurs inside a longer
// character.
std::string collapse_blanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

// Zero-based bounds, both ends included. Rows are counted over the whole table, so row 0 is the
// first header row.
struct MergeRange {
  int first_row, first_column, last_row, last_column;
};

std::vector<MergeRange> merge_ranges_of(const Node& item) {
  std::vector<MergeRange> ranges;
  for (const Node& range : item.list_at("merge_ranges")) {
    const Node::List& bounds = range.as_list();
    // An entry that does not have exactly four numbers is ignored.
    if (bounds.size() != 4) continue;
    ranges.push_back({static_cast<int>(bounds[0].as_int()), static_cast<int>(bounds[1].as_int()),
                      static_cast<int>(bounds[2].as_int()), static_cast<int>(bounds[3].as_int())});
  }
  return ranges;
}

}  // namespace

TableBuilder::TableBuilder(docx::Document& document, const StyleSettings& style_settings, StyleApplier& style_applier)
    : document_(document), settings_(style_settings), applier_(style_applier) {}

docx::Paragraph TableBuilder::add_caption(std::string_view text) {
  docx::Paragraph paragraph = document_.add_paragraph(collapse_blanks(text));
  // No numbering instance is passed, so captions stay unnumbered. The left alignment is set
  // afterwards because the call applies the one from the heading5 settings.
  applier_.apply_heading_style(paragraph, settings_.heading5, 5);
  paragraph.format().set_alignment(docx::Alignment::left);
  return paragraph;
}

std::optional<docx::Table> TableBuilder::add_table(const Node& table_item) {
  // A null header_rows counts as absent and leads to the simple table, while an empty list goes to
  // the other path, which writes nothing.
  if (table_item.contains("header_rows") && !table_item.get("header_rows").is_null())
    return add_header_rows_table(table_item);
  return add_simple_table(table_item);
}

docx::Table TableBuilder::new_table(int rows, int columns) {
  docx::Table table = document_.add_table(rows, columns);
  table.set_style("Table Grid");
  table.set_alignment(docx::TableAlignment::center);
  return table;
}

void TableBuilder::write_cell(docx::Table& table, int row, int column, const Node& value, bool header) {
  docx::TableCell cell = table.cell(row, column);
  // The text has to be set before the styling, which formats the run that holds it. The header
  // flag makes the cell bold even when the header font is not.
  cell.set_text(cell_text(value));
  applier_.apply_cell_style(cell, header ? settings_.table.header_font : settings_.table.body_font, header,
                            docx::Alignment::center);
}

std::optional<docx::Table> TableBuilder::add_simple_table(const Node& item) {
  const Node::List& headers = item.list_at("headers");
  const Node::List& rows = item.list_at("rows");
  if (headers.empty() && rows.empty()) return std::nullopt;
  if (const std::string caption = item.text_at("caption"); !caption.empty()) add_caption(caption);

  const int columns = static_cast<int>(!headers.empty() ? headers.size() : rows.front().size());
  // The header line counts as a row: three headers with two data rows make a table of three rows
  // and three columns.
  const int row_count = static_cast<int>(rows.size()) + (headers.empty() ? 0 : 1);
  if (columns == 0 || row_count == 0) return std::nullopt;

  docx::Table table = new_table(row_count, columns);
  int row = 0;
  if (!headers.empty()) {
    for (int c = 0; c < columns; ++c) write_cell(table, 0, c, headers[c], true);
    row = 1;
  }
  for (const Node& values : rows) {
    const Node::List& cells = values.as_list();
    // A short row is filled up with empty cells, and values beyond the last column are dropped.
    for (int c = 0; c < columns; ++c) write_cell(table, row, c, c < static_cast<int>(cells.size()) ? cells[c] : Node(), false);
    ++row;
  }
  // Word joins tables that follow each other directly, so a paragraph has to separate this one
  // from the next.
  document_.add_paragraph();
  return table;
}

std::optional<docx::Table> TableBuilder::add_header_rows_table(const Node& item) {
  const Node::List& header_rows = item.list_at("header_rows");
  const Node::List& rows = item.list_at("rows");
  if (header_rows.empty()) return std::nullopt;
  if (const std::string caption = item.text_at("caption"); !caption.empty()) add_caption(caption);

  const int columns = static_cast<int>(header_rows.front().as_list().size());
  const int header_count = static_cast<int>(header_rows.size());
  const int row_count = header_count + static_cast<int>(rows.size());
  if (columns == 0) return std::nullopt;

  const std::vector<MergeRange> merges = merge_ranges_of(item);
  std::set<std::pair<int, int>> covered;
  // Collects the positions a merge hides, leaving out its top-left cell. The range 0, 1, 0, 3
  // covers (0, 2) and (0, 3), while (0, 1) keeps its text.
  for (const MergeRange& m : merges)
    for (int r = m.first_row; r <= m.last_row; ++r)
      for (int c = m.first_column; c <= m.last_column; ++c)
        if (r != m.first_row || c != m.first_column) covered.emplace(r, c);
  std::set<int> vertical;
  for (const Node& column : item.list_at("vertical_text_columns")) vertical.insert(static_cast<int>(column.as_int()));

  docx::Table table = new_table(row_count, columns);
  for (int r = 0; r < header_count; ++r) {
    const Node::List& values = header_rows[r].as_list();
    for (int c = 0; c < std::min<int>(columns, static_cast<int>(values.size())); ++c) {
      if (covered.count({r, c})) continue;
      write_cell(table, r, c, values[c], true);
      // Turns the text so that it reads from bottom to top.
      if (vertical.count(c)) table.cell(r, c).set_text_direction("btLr");
    }
    if (!vertical.empty()) {
      std::size_t longest = 0;
      // Length is counted in characters, since a Cyrillic letter takes two bytes. The bounds check
      // is needed because the column numbers come from the content and may lie outside this row.
      for (int c : vertical)
        if (c >= 0 && c < static_cast<int>(values.size()))
          longest = std::max(longest, text::utf8_length(cell_text(values[c])));
      // Twenty characters give (0.2 * 20 + 0.5) / 2 = 2.25 cm; up to seven characters the lower
      // bound applies and the height is 1 cm.
      if (longest > 0)
        table.row(r).set_min_height(docx::Length::cm(std::max(2.0, 0.2 * static_cast<double>(longest) + 0.5) / 2));
    }
  }
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    // Data rows follow the header rows, and merge ranges use this same table-wide index.
    const int r = header_count + i;
    const Node::List& values = rows[i].as_list();
    for (int c = 0; c < std::min<int>(columns, static_cast<int>(values.size())); ++c) {
      if (covered.count({r, c})) continue;
      write_cell(table, r, c, values[c], false);
    }
  }
  // Merging comes last, so that the loops above could address the plain grid by row and column.
  for (const MergeRange& m : merges) table.merge(m.first_row, m.first_column, m.last_row, m.last_column);
  // Header rows repeat on each page unless the item sets repeat_header_rows to a false value.
  if (item.get("repeat_header_rows", true).truthy())
    for (int r = 0; r < header_count; ++r) table.row(r).set_repeat_as_header(true);
  document_.add_paragraph();
  return table;
}

}  // namespace velto::notes
