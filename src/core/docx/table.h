#pragma once
// Tables: a grid of rows and cells with a named table style, merges over rectangles of cells
// (horizontal spans and vertical merges), row heights, repeated header rows and cell formatting.

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "core/docx/length.h"
#include "core/docx/paragraph.h"

namespace velto::docx {

enum class TableAlignment { left, center, right };
enum class VerticalAlignment { top, center, bottom };

class TableCell {
 public:
  TableCell(Document& document, pugi::xml_node tc) : document_(&document), node_(tc) {}

  // Replaces the cell's content with one paragraph holding one run of the text.
  void set_text(std::string_view text);
  std::string text() const;
  std::vector<Paragraph> paragraphs() const;
  void set_vertical_alignment(VerticalAlignment alignment);
  // Text direction of the cell ("btLr": bottom to top, "tbRl": top to bottom).
  void set_text_direction(std::string_view direction);
  int grid_span() const;

  pugi::xml_node node() const { return node_; }
  pugi::xml_node properties();

 private:
  Document* document_;
  pugi::xml_node node_;
};

class TableRow {
 public:
  explicit TableRow(pugi::xml_node tr) : node_(tr) {}

  // The row is at least this high.
  void set_min_height(Length height);
  // Word repeats the row at the top of every page the table runs onto.
  void set_repeat_as_header(bool repeat);
  bool repeats_as_header() const;

  pugi::xml_node node() const { return node_; }

 private:
  pugi::xml_node properties();
  pugi::xml_node node_;
};

class Table {
 public:
  Table(Document& document, pugi::xml_node tbl) : document_(&document), node_(tbl) {}

  int row_count() const;
  int column_count() const;
  TableRow row(int index) const;
  // The cell that covers grid position (row, column): the first cell of a merge for every position
  // inside it. Fails with an IndexError outside the table.
  TableCell cell(int row, int column) const;

  // Applies the table style of that name; fails with a KeyError when the document has none.
  void set_style(std::string_view style_name);
  std::string style_id() const;
  void set_alignment(TableAlignment alignment);

  // Joins the rectangle of cells from (first_row, first_column) to (last_row, last_column), both
  // inclusive, into one cell; the first cell's content stands for the merged cell. Fails with an
  // IndexError when the rectangle leaves the table and a ValueError when it touches a merged cell.
  void merge(int first_row, int first_column, int last_row, int last_column);

  pugi::xml_node node() const { return node_; }

 private:
  pugi::xml_node row_node(int index) const;
  Document* document_;
  pugi::xml_node node_;
};

}  // namespace velto::docx
