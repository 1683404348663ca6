/*
 * Builds workbooks with the project's xlsx classes, saves them to a temporary directory and checks
 * what read_xl_visible_tables gets back from disk. A result is a list of pairs: the trimmed
 * caption from row 1, then a Node with the sheet name, header rows, data rows and, where there are
 * any, merges. The reader is given a path and not a Workbook, so the book has to be saved before
 * the call.
 */
#include <gtest/gtest.h>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/explanatory_notes/utils/xl_table_reader.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::notes {
namespace {

using xlsx::CellRangeRef;

// Columns in a worksheet count from 1, hence c + 1: values[0] lands in column A.
void put_row(xlsx::Worksheet& sheet, std::uint32_t row, const std::vector<xlsx::CellValue>& values) {
  for (std::uint32_t c = 0; c < values.size(); ++c) sheet.set_value(row, c + 1, values[c]);
}

TEST(XlTableReader, VisibleSheetsWithHiddenColumnsAndMerges) {
  velto::test::TempDir dir;
  xlsx::Workbook book = xlsx::Workbook::create();
  xlsx::Worksheet& hidden = book.add_sheet("Скрытый");
  put_row(hidden, 1, {"Скрытая таблица"});
  put_row(hidden, 2, {"a"});
  xlsx::Worksheet& main = book.add_sheet("Токи");
  put_row(main, 1, {"  Таблица 1 - Токи КЗ  "});
  put_row(main, 2, {"№", "Узел", "Ток", ""});
  put_row(main, 3, {"", "", "Iкз, кА", "Iуд, кА"});
  put_row(main, 4, {std::int64_t{1}, "ПС 1", 12.5, 1.0});
  // Column A disappears from the result, so the remaining columns are renumbered: B becomes 0, C
  // becomes 1 and D becomes 2.
  main.set_column_hidden(1, true);
  main.merge(CellRangeRef::parse("B2:B3"));
  main.merge(CellRangeRef::parse("C2:D2"));
  main.merge(CellRangeRef::parse("A2:A3"));  // first column hidden: dropped
  main.merge(CellRangeRef::parse("C1:D1"));  // touches the caption row: dropped
  xlsx::Worksheet& numbered = book.add_sheet("Нумерация");
  put_row(numbered, 1, {"Подпись"});
  put_row(numbered, 2, {"A", "B", "C"});
  // "2,0" and " 3 " still count as column numbers, so a decimal comma and blanks around the digits
  // are accepted.
  put_row(numbered, 3, {"1", "2,0", " 3 "});
  put_row(numbered, 4, {"x", "y", "z"});
  xlsx::Worksheet& caption_only = book.add_sheet("Только подпись");
  put_row(caption_only, 1, {"Одна строка"});
  book.set_sheet_state("Скрытый", xlsx::SheetState::hidden);
  book.save(dir / "книга.xlsx");

  const auto tables = read_xl_visible_tables(dir / "книга.xlsx");
  // Of the four sheets, the hidden one is skipped and the one holding nothing but a caption yields
  // no table.
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].first, "Таблица 1 - Токи КЗ") << "the caption is read from a hidden column too";
  const Node& item = tables[0].second;
  EXPECT_EQ(item.text_at("sheet_name"), "Токи");
  EXPECT_EQ(item.get("header_rows"), Node::list({Node::list({"Узел", "Ток", ""}), Node::list({"", "Iкз, кА", "Iуд, кА"})}));
  // Cell values arrive as text, and the double 1.0 keeps its fraction.
  EXPECT_EQ(item.get("rows"), Node::list({Node::list({"ПС 1", "12.5", "1.0"})}));
  // A merge is {first row, first column, last row, last column}, counted from zero at the first
  // header row over visible columns. B2:B3 thus becomes {0, 0, 1, 0} and C2:D2 becomes {0, 1, 0,
  // 2}.
  EXPECT_EQ(item.get("merge_ranges"), Node::list({Node::list({0, 0, 1, 0}), Node::list({0, 1, 0, 2})}));
  EXPECT_EQ(item.get("repeat_header_rows"), Node(true));

  // A second header row of column numbers is data; the table keeps one header row.
  EXPECT_EQ(tables[1].second.get("header_rows"), Node::list({Node::list({"A", "B", "C"})}));
  EXPECT_EQ(tables[1].second.list_at("rows").size(), 2u);
  EXPECT_FALSE(tables[1].second.contains("merge_ranges"));

  // With three header rows no such test is made.
  const auto three = read_xl_visible_tables(dir / "книга.xlsx", 3);
  // The sheet has exactly three rows below its caption, so the header takes them and no data is
  // left.
  EXPECT_EQ(three[1].second.list_at("header_rows").size(), 3u);
  EXPECT_TRUE(three[1].second.list_at("rows").empty());
}

TEST(XlTableReader, EmptySecondHeaderRowIsDataAndUnreadableBookGivesNothing) {
  velto::test::TempDir dir;
  xlsx::Workbook book = xlsx::Workbook::create();
  xlsx::Worksheet& sheet = book.add_sheet("Лист");
  put_row(sheet, 1, {"Подпись"});
  put_row(sheet, 2, {"A", "B"});
  // Row 3 is left unwritten on purpose; it must come back as a data row of two empty strings, not
  // be skipped.
  put_row(sheet, 4, {"x", "y"});
  book.save(dir / "книга.xlsx");
  const auto tables = read_xl_visible_tables(dir / "книга.xlsx");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].second.list_at("header_rows").size(), 1u);
  EXPECT_EQ(tables[0].second.get("rows"), Node::list({Node::list({"", ""}), Node::list({"x", "y"})}));

  velto::test::write_file(dir / "битая.xlsx", "not a workbook");
  velto::test::LogCapture log;
  EXPECT_TRUE(read_xl_visible_tables(dir / "битая.xlsx").empty());
  EXPECT_TRUE(read_xl_visible_tables(dir / "нет.xlsx").empty());
  EXPECT_TRUE(log.contains("Не удалось прочитать Excel: ", "warning"));
}

}  // namespace
}  // namespace velto::notes
