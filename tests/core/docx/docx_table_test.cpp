/*
 * Checks the structure of tables on the live XML, without writing a file. Cells are addressed by
 * grid row and column counted from 0, and this address has to keep working after merges, when a
 * row holds fewer cell elements than the grid has columns. The tests go from a new table through
 * allowed and refused merges to the order of row and cell properties.
 */
#include <gtest/gtest.h>

#include "core/docx/document.h"
#include "core/error/error.h"

namespace velto::docx {
namespace {

// Counts the w:tc elements really present in a row. After a merge across columns this is less than
// the number of grid columns.
int cells_in_row(const Table& table, int row) {
  int count = 0;
  for ([[maybe_unused]] pugi::xml_node tc : table.row(row).node().children("w:tc")) ++count;
  return count;
}

TEST(DocxTable, NewTableSpansTheUsableWidthInEqualColumns) {
  Document doc;
  Table table = doc.add_table(2, 4);
  EXPECT_EQ(table.row_count(), 2);
  EXPECT_EQ(table.column_count(), 4);
  const auto usable = doc.last_section().usable_width().twips();
  // The widths are whole twips, so the division drops any remainder and the columns may add up to
  // slightly less than the usable width.
  for (pugi::xml_node col : table.node().child("w:tblGrid").children("w:gridCol"))
    EXPECT_EQ(col.attribute("w:w").as_llong(), usable / 4);
  table.set_style("Table Grid");
  table.set_alignment(TableAlignment::center);
  EXPECT_EQ(table.style_id(), "TableGrid");
  // The style reference has to stand first in the table properties, whatever was set before or
  // after it.
  EXPECT_STREQ(table.node().child("w:tblPr").first_child().name(), "w:tblStyle");
  EXPECT_THROW(table.set_style("Нет стиля"), KeyError);
  // With two rows and four columns the last valid indexes are 1 and 3.
  EXPECT_THROW(table.cell(2, 0), IndexError);
  EXPECT_THROW(table.cell(0, 4), IndexError);
}

TEST(DocxTable, MergeSpansColumnsAndRowsAndKeepsTheFirstCellText) {
  Document doc;
  Table table = doc.add_table(3, 3);
  table.cell(0, 0).set_text("A");
  table.cell(0, 1).set_text("B");
  table.cell(1, 1).set_text("лишнее");
  // The arguments are the first row and column, then the last row and column, both included: a
  // block of 2 × 2 cells.
  table.merge(0, 0, 1, 1);

  // Three grid columns are now held by two cells, one spanning 2 and one spanning 1. The second
  // row keeps its own spanning cell as the continuation of the block.
  EXPECT_EQ(cells_in_row(table, 0), 2);
  EXPECT_EQ(cells_in_row(table, 1), 2);
  EXPECT_EQ(table.cell(0, 0).grid_span(), 2);
  // Each address inside the block leads to its top left cell, so text set through any of the four
  // ends up in the same place.
  for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}})
    EXPECT_EQ(table.cell(r, c).node(), table.cell(0, 0).node()) << r << "," << c;
  EXPECT_EQ(table.cell(0, 0).text(), "A");
  // This is the second cell element of its row but lies in grid column 2, so the lookup has to add
  // up spans instead of counting elements.
  EXPECT_NE(table.cell(1, 2).node(), table.cell(0, 0).node());
  pugi::xml_node continued = table.row(1).node().child("w:tc");
  // A w:vMerge without a value marks the continuation of the cell above. pugixml gives an empty
  // string for the missing attribute.
  EXPECT_STREQ(continued.child("w:tcPr").child("w:vMerge").attribute("w:val").value(), "");
  EXPECT_TRUE(continued.child("w:p")) << "a continued cell keeps one paragraph";
  EXPECT_EQ(table.cell(2, 1).text(), "");
}

TEST(DocxTable, MergeRefusesRangesOutsideOrOverlapping) {
  Document doc;
  Table table = doc.add_table(3, 3);
  EXPECT_THROW(table.merge(0, 0, 3, 0), IndexError);
  // The last column lies before the first. A reversed range is refused, not swapped.
  EXPECT_THROW(table.merge(0, 2, 0, 1), IndexError);
  EXPECT_THROW(table.merge(-1, 0, 0, 0), IndexError);
  table.merge(0, 0, 1, 0);
  // The range starts in the lower half of the block merged above, so it would cut that block in
  // two.
  EXPECT_THROW(table.merge(1, 0, 2, 0), ValueError);
  // Starting at the top left cell of a block does not help when the range leaves out its lower
  // row.
  EXPECT_THROW(table.merge(0, 0, 0, 1), ValueError);
  table.merge(0, 1, 0, 2);
  EXPECT_THROW(table.merge(0, 2, 1, 2), ValueError);
  table.merge(1, 1, 2, 2);  // disjoint: fine
  EXPECT_EQ(table.cell(2, 2).node(), table.cell(1, 1).node());
}

TEST(DocxTable, RowAndCellPropertiesStandInSchemaOrder) {
  Document doc;
  Table table = doc.add_table(2, 2);
  TableRow header = table.row(0);
  header.set_repeat_as_header(true);
  header.set_min_height(Length::cm(1.25));
  EXPECT_TRUE(header.repeats_as_header());
  EXPECT_FALSE(table.row(1).repeats_as_header());
  pugi::xml_node tr_pr = header.node().first_child();
  EXPECT_STREQ(tr_pr.name(), "w:trPr");
  EXPECT_STREQ(tr_pr.first_child().name(), "w:trHeight");
  // 1.25 cm / 2.54 × 1440 = 708.7 twips, rounded to 709. The height was set after the header flag
  // but stands before it.
  EXPECT_STREQ(tr_pr.child("w:trHeight").attribute("w:val").value(), "709");
  EXPECT_STREQ(tr_pr.child("w:trHeight").attribute("w:hRule").value(), "atLeast");
  EXPECT_STREQ(tr_pr.last_child().name(), "w:tblHeader");

  TableCell cell = table.cell(0, 1);
  cell.set_vertical_alignment(VerticalAlignment::center);
  cell.set_text_direction("btLr");
  // This merge stays in column 0, so the cell held from column 1 remains in use for the check
  // below.
  table.merge(0, 0, 1, 0);
  std::vector<std::string> names;
  for (pugi::xml_node child : cell.node().child("w:tcPr").children()) names.emplace_back(child.name());
  EXPECT_EQ(names, (std::vector<std::string>{"w:tcW", "w:textDirection", "w:vAlign"}));
  names.clear();
  for (pugi::xml_node child : table.cell(0, 0).node().child("w:tcPr").children()) names.emplace_back(child.name());
  // A merge within one column adds only w:vMerge; a w:gridSpan would appear here if the span of 1
  // were written out.
  EXPECT_EQ(names, (std::vector<std::string>{"w:tcW", "w:vMerge"}));
}

}  // namespace
}  // namespace velto::docx
