// A sheet block as a Word table: blocks past the size a Word table is given are refused before any
// of the table is built.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/office/export/sheet_docx_table.h"
#include "core/office/export/used_range.h"
#include "core/xlsx/workbook.h"
#include "support/error_of.h"

namespace velto {
namespace {

TEST(SheetDocxTable, AHugeUsedRangeIsRefusedNotBuilt) {
  auto wb = xlsx::Workbook::create();
  auto& ws = wb.add_sheet("Угол");
  ws.set_value({1, 1}, std::string("А"));
  ws.set_value({xlsx::kMaxRows, xlsx::kMaxColumns}, std::string("Я"));
  const xlsx::CellRangeRef used = used_range(ws);
  EXPECT_EQ(used.to_string(), "A1:XFD1048576");

  docx::Document document;
  EXPECT_EQ(test::error_of<ValueError>([&] { append_sheet_table(document, ws, used); }),
            "Лист Угол слишком велик для таблицы Word: 1048576 строк × 16384 столбцов (не больше 200000 ячеек)");
  EXPECT_TRUE(document.tables().empty());

  // A block of the same sheet within the limit is a table as usual.
  const auto table = append_sheet_table(document, ws, xlsx::CellRangeRef::parse("A1:B2"));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->row_count(), 2);
  EXPECT_EQ(table->cell(0, 0).text(), "А");
}

// The table looks like the sheet: widths in proportion, bold and alignment of the cells, hidden column A
// left out.
TEST(SheetDocxTable, WidthsBoldAndAlignmentFollowTheSheet) {
  auto wb = xlsx::Workbook::create();
  auto& ws = wb.add_sheet("Вид");
  ws.set_value({1, 1}, std::string("скрыт"));
  ws.set_column_hidden(1, true);
  ws.set_value({1, 2}, std::string("Узел"));
  ws.set_value({1, 3}, std::string("Напряжение"));
  ws.set_value({2, 2}, std::string("ПС 1"));
  ws.set_value({2, 3}, std::int64_t{115});
  ws.set_column_width(2, 10);
  ws.set_column_width(3, 30);
  ws.update_style(xlsx::CellRangeRef::parse("B1:C1"), [](xlsx::Style& s) { s.font.bold = true; });
  ws.update_style(xlsx::CellRangeRef::parse("C2:C2"), [](xlsx::Style& s) { s.alignment.horizontal = "right"; });

  docx::Document document;
  const auto table = append_sheet_table(document, ws, xlsx::CellRangeRef::parse("A1:C2"));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->column_count(), 2);
  EXPECT_EQ(table->cell(0, 0).text(), "Узел");
  std::vector<long long> grid;
  for (pugi::xml_node col : table->node().child("w:tblGrid").children("w:gridCol"))
    grid.push_back(col.attribute("w:w").as_llong());
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_NEAR(static_cast<double>(grid[1]) / static_cast<double>(grid[0]), 3.0, 0.01);
  EXPECT_NEAR(static_cast<double>(grid[0] + grid[1]), static_cast<double>(document.last_section().usable_width().twips()), 2);
  EXPECT_EQ(table->cell(0, 1).node().child("w:tcPr").child("w:tcW").attribute("w:w").as_llong(), grid[1]);

  auto bold = [&](int r, int c) { return static_cast<bool>(table->cell(r, c).node().select_node(".//w:rPr/w:b")); };
  EXPECT_TRUE(bold(0, 0));
  EXPECT_TRUE(bold(0, 1));
  EXPECT_FALSE(bold(1, 0));
  EXPECT_TRUE(table->cell(1, 1).node().select_node(".//w:pPr/w:jc[@w:val='right']"));
  EXPECT_TRUE(table->cell(1, 0).node().select_node(".//w:pPr/w:jc[@w:val='left']"));  // a text left to general
  // No frozen panes: the first row repeats on every page.
  EXPECT_TRUE(table->row(0).repeats_as_header());
  EXPECT_FALSE(table->row(1).repeats_as_header());
}

// The rows above the frozen panes form the header repeated on every page, hidden ones left out.
TEST(SheetDocxTable, RowsAboveTheFrozenPanesRepeat) {
  auto wb = xlsx::Workbook::create();
  auto& ws = wb.add_sheet("Сводная");
  for (std::uint32_t r = 1; r <= 6; ++r) ws.set_value({r, 1}, std::int64_t{r});
  ws.set_row_hidden(2, true);
  ws.freeze_panes(xlsx::CellRef{4, 1});
  docx::Document document;
  const auto table = append_sheet_table(document, ws, xlsx::CellRangeRef::parse("A1:A6"));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->row_count(), 5);
  std::vector<bool> repeated;
  for (int r = 0; r < table->row_count(); ++r) repeated.push_back(table->row(r).repeats_as_header());
  EXPECT_EQ(repeated, (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(table->cell(1, 0).text(), "3");
}

}  // namespace
}  // namespace velto
