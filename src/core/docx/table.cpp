/*
 * Reads and edits a WordprocessingML table directly in its pugixml tree, so a change is in the
 * document as soon as a method returns. Grid positions are found by walking a row's cells and
 * adding up their spans, since a merged row holds fewer cell elements than the grid has columns.
 * Lookup and merging share that walk: lookup follows a vertical merge up to its first cell, and
 * merging checks the whole rectangle before it changes anything. Missing property elements are
 * created on demand at their schema position.
 */
#include "core/docx/table.h"

#include <fmt/format.h>

#include "core/docx/document.h"
#include "core/docx/xml_order.h"
#include "core/error/error.h"

namespace velto::docx {
namespace {

// A cell without w:gridSpan covers one column. pugixml returns empty nodes along a missing path,
// so the chain needs no checks.
int span_of(pugi::xml_node tc) {
  const int span = tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1);
  // Zero, negative or non-numeric spans count as 1, so that the walk in cell_in_row moves forward
  // at each cell.
  return span > 0 ? span : 1;
}

pugi::xml_node vmerge_of(pugi::xml_node tc) { return tc.child("w:tcPr").child("w:vMerge"); }

// A w:vMerge without w:val means continuation, so any value but "restart" counts as one; a cell
// without w:vMerge continues nothing.
bool continues_merge(pugi::xml_node tc) {
  pugi::xml_node vmerge = vmerge_of(tc);
  return vmerge && std::string_view(vmerge.attribute("w:val").value()) != "restart";
}

// first_column is the grid column where the cell starts, which may lie left of the column that was
// asked for.
struct GridCell {
  pugi::xml_node tc;
  int first_column = 0;
};

// The cell element of a row that covers a grid column, or an empty one past the row's cells.
GridCell cell_in_row(pugi::xml_node tr, int column) {
  int start = 0;
  for (pugi::xml_node tc : tr.children("w:tc")) {
    const int span = span_of(tc);
    // With spans 1, 2, 1 and column 2, the first cell covers column 0, the second covers 1 and 2
    // and is returned with first_column 1.
    if (column < start + span) return {tc, start};
    start += span;
  }
  return {};
}

void clear_content(pugi::xml_node tc) {
  for (pugi::xml_node child = tc.first_child(); child;) {
    // Fetched before the removal, which destroys child and its sibling link.
    pugi::xml_node next = child.next_sibling();
    if (std::string_view(child.name()) != "w:tcPr") tc.remove_child(child);
    child = next;
  }
  // A table cell must hold at least one paragraph, and set_text relies on finding this one.
  tc.append_child("w:p");
}

}  // namespace

// ---- TableCell ----

pugi::xml_node TableCell::properties() { return first_child_named(node_, "w:tcPr"); }

void TableCell::set_text(std::string_view text) {
  clear_content(node_);
  Paragraph(*document_, node_.child("w:p")).add_run(text);
}

std::string TableCell::text() const {
  std::string out;
  bool first = true;
  for (const Paragraph& paragraph : paragraphs()) {
    // The flag decides on the separator rather than out being empty, so an empty first paragraph
    // still yields its line break.
    if (!first) out += '\n';
    out += paragraph.text();
    first = false;
  }
  return out;
}

std::vector<Paragraph> TableCell::paragraphs() const {
  std::vector<Paragraph> out;
  // Takes direct children only, so paragraphs of a table nested in the cell are left out.
  for (pugi::xml_node p : node_.children("w:p")) out.emplace_back(*document_, p);
  return out;
}

void TableCell::set_vertical_alignment(VerticalAlignment alignment) {
  const char* value = alignment == VerticalAlignment::top ? "top" : alignment == VerticalAlignment::center ? "center"
                                                                                                            : "bottom";
  set_val(child_in_order(properties(), "w:vAlign", kCellPropertiesOrder), value);
}

void TableCell::set_text_direction(std::string_view direction) {
  set_val(child_in_order(properties(), "w:textDirection", kCellPropertiesOrder), direction);
}

int TableCell::grid_span() const { return span_of(node_); }

// ---- TableRow ----

pugi::xml_node TableRow::properties() {
  if (pugi::xml_node found = node_.child("w:trPr")) return found;
  // w:trPr follows an optional w:tblPrEx and precedes the cells.
  if (pugi::xml_node exceptions = node_.child("w:tblPrEx")) return node_.insert_child_after("w:trPr", exceptions);
  return node_.prepend_child("w:trPr");
}

void TableRow::set_min_height(Length height) {
  pugi::xml_node node = child_in_order(properties(), "w:trHeight", kRowPropertiesOrder);
  set_val(node, std::to_string(height.twips()));
  set_attr(node, "w:hRule", "atLeast");
}

void TableRow::set_repeat_as_header(bool repeat) {
  if (repeat)
    child_in_order(properties(), "w:tblHeader", kRowPropertiesOrder);
  else if (pugi::xml_node tr_pr = node_.child("w:trPr"))
    remove_children(tr_pr, "w:tblHeader");
}

bool TableRow::repeats_as_header() const {
  pugi::xml_node header = node_.child("w:trPr").child("w:tblHeader");
  // A w:tblHeader without w:val counts as on; the value is looked at only to find an explicit "0"
  // or "false".
  if (!header) return false;
  const std::string_view val = header.attribute("w:val").value();
  return !(val == "0" || val == "false");
}

// ---- Table ----

int Table::row_count() const {
  int count = 0;
  for ([[maybe_unused]] pugi::xml_node tr : node_.children("w:tr")) ++count;
  return count;
}

int Table::column_count() const {
  int count = 0;
  // The grid definition gives the count, because a row with merged cells has fewer cell elements
  // than columns.
  for ([[maybe_unused]] pugi::xml_node col : node_.child("w:tblGrid").children("w:gridCol")) ++count;
  return count;
}

pugi::xml_node Table::row_node(int index) const {
  // A negative index matches no row and ends in the same IndexError as one past the last row.
  int at = 0;
  for (pugi::xml_node tr : node_.children("w:tr"))
    if (at++ == index) return tr;
  throw IndexError(fmt::format("Строка {} вне таблицы из {} строк", index, row_count()));
}

TableRow Table::row(int index) const { return TableRow(row_node(index)); }

TableCell Table::cell(int row, int column) const {
  if (column < 0 || column >= column_count())
    throw IndexError(fmt::format("Столбец {} вне таблицы из {} столбцов", column, column_count()));
  GridCell found = cell_in_row(row_node(row), column);
  if (!found.tc) throw IndexError(fmt::format("В строке {} нет ячейки столбца {}", row, column));
  // A vertically merged cell is represented by the first cell of its merge.
  for (int above = row - 1; continues_merge(found.tc) && above >= 0; --above) {
    // After merging rows 1 to 2 of column 0, asking for (2, 0) finds a continuation, steps to row
    // 1, whose cell is marked "restart", and stops there.
    GridCell candidate = cell_in_row(row_node(above), column);
    // Cells of one vertical merge start at the same grid column; a cell above that starts
    // elsewhere is not part of it.
    if (!candidate.tc || candidate.first_column != found.first_column) break;
    found = candidate;
  }
  return TableCell(*document_, found.tc);
}

void Table::set_style(std::string_view style_name) {
  const auto style = document_->style(style_name, StyleType::table);
  // Checked before w:tblPr is touched, so a failed call leaves the table as it was.
  if (!style) throw KeyError(fmt::format("В документе нет стиля таблицы «{}»", style_name));
  pugi::xml_node tbl_pr = first_child_named(node_, "w:tblPr");
  // The table refers to its style by id, not by the name the caller passes.
  set_val(child_in_order(tbl_pr, "w:tblStyle", kTablePropertiesOrder), style->id());
}

std::string Table::style_id() const { return node_.child("w:tblPr").child("w:tblStyle").attribute("w:val").value(); }

void Table::set_alignment(TableAlignment alignment) {
  const char* value = alignment == TableAlignment::left ? "left" : alignment == TableAlignment::center ? "center"
                                                                                                       : "right";
  pugi::xml_node tbl_pr = first_child_named(node_, "w:tblPr");
  set_val(child_in_order(tbl_pr, "w:jc", kTablePropertiesOrder), value);
}

void Table::merge(int first_row, int first_column, int last_row, int last_column) {
  const int rows = row_count();
  const int columns = column_count();
  if (first_row < 0 || first_column < 0 || last_row >= rows || last_column >= columns || first_row > last_row ||
      first_column > last_column)
    throw IndexError(fmt::format("Диапазон объединения ({}, {}, {}, {}) вне таблицы {} x {}", first_row, first_column,
                                 last_row, last_column, rows, columns));
  // This pass changes nothing, so a rejected rectangle leaves no half-merged table. A cell fails
  // when it starts left of the column, spans several columns or already has a w:vMerge.
  for (int r = first_row; r <= last_row; ++r) {
    const pugi::xml_node tr = row_node(r);
    for (int c = first_column; c <= last_column; ++c) {
      const GridCell found = cell_in_row(tr, c);
      if (!found.tc || found.first_column != c || span_of(found.tc) != 1 || vmerge_of(found.tc))
        throw ValueError(fmt::format("Диапазон объединения ({}, {}, {}, {}) пересекает уже объединённые ячейки",
                                     first_row, first_column, last_row, last_column));
    }
  }

  std::int64_t width = 0;
  int index = 0;
  for (pugi::xml_node col : node_.child("w:tblGrid").children("w:gridCol")) {
    // The merged cell is as wide as its grid columns together: 2000 and 3000 give a w:tcW of 5000.
    if (index >= first_column && index <= last_column) width += col.attribute("w:w").as_llong();
    ++index;
  }
  const int span = last_column - first_column + 1;
  for (int r = first_row; r <= last_row; ++r) {
    pugi::xml_node tc = cell_in_row(row_node(r), first_column).tc;
    // The first pass proved that the cells here have span 1, so removing the next span - 1 cells
    // takes exactly the rest of the range. Their content goes with them.
    for (int k = 1; k < span; ++k) tc.parent().remove_child(tc.next_sibling("w:tc"));
    pugi::xml_node tc_pr = first_child_named(tc, "w:tcPr");
    if (span > 1) {
      set_val(child_in_order(tc_pr, "w:gridSpan", kCellPropertiesOrder), std::to_string(span));
      pugi::xml_node tc_w = child_in_order(tc_pr, "w:tcW", kCellPropertiesOrder);
      set_attr(tc_w, "w:w", std::to_string(width));
      set_attr(tc_w, "w:type", "dxa");
    }
    if (last_row > first_row) {
      // Lower cells stay in their rows, emptied, to keep the grid filled. Their w:vMerge gets no
      // w:val, which continues_merge reads as a continuation.
      pugi::xml_node vmerge = child_in_order(tc_pr, "w:vMerge", kCellPropertiesOrder);
      if (r == first_row)
        set_val(vmerge, "restart");
      else
        clear_content(tc);
    }
  }
}

}  // namespace velto::docx
