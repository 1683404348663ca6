// Data tables to and from sheets: the layout of written tables (multi-level headings and labels with
// merged runs), the sheet-name checks, and reading sheets back with their kinds.

#include <gtest/gtest.h>

#include "core/data/excel_read.h"
#include "core/data/excel_write.h"
#include "core/error/error.h"
#include "core/text/path_text.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

using xlsx::CellValue;

// Holds a text, an integer and a fractional column; the last cell is empty, which must stay empty
// in the sheet.
DataTable small_table() {
  return DataTable::from_rows({"Узел", "U", "P"}, {{std::string("А"), std::int64_t{110}, 1.23456},
                                                   {std::string("Б"), std::int64_t{220}, Value{}}});
}

std::vector<std::string> merges(xlsx::Worksheet& ws) {
  std::vector<std::string> out;
  for (const auto& m : ws.merged_ranges()) out.push_back(m.to_string());
  return out;
}

TEST(DfInExcel, WritesNothingForEmptyTables) {
  velto::test::TempDir dir;
  const DataTable empty;
  const DataTable no_rows = DataTable::from_rows({"a"}, {});
  // Three ways to have nothing to write: no columns, no rows and a null table. With no sheet to
  // save, the file is not created either.
  df_in_excel({{"Пусто", &empty}, {"Нет строк", &no_rows}, {"Нет", nullptr}}, dir / "x.xlsx");
  EXPECT_FALSE(std::filesystem::exists(dir / "x.xlsx"));
}

TEST(DfInExcel, ReplacesSheetsInPlaceAndAppendsNewOnes) {
  velto::test::TempDir dir;
  const auto path = dir / "book.xlsx";
  {
    auto wb = xlsx::Workbook::create();
    wb.add_sheet("Лист1").set_value(1, 1, std::string("своё"));
    wb.add_sheet("Данные").set_value(5, 5, std::string("старое"));
    wb.add_sheet("Итог");
    wb.save(path);
  }
  const auto table = small_table();
  // Without the index the headings start in column A. The format changes the stored number, not
  // just its display: 1.23456 is written as 1.23.
  df_in_excel({{"Данные", &table}, {"Новый", &table}}, path, {.index = false, .float_format = "%.2f"});
  auto wb = xlsx::Workbook::open(path);
  EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Лист1", "Данные", "Итог", "Новый"}));
  EXPECT_EQ(wb.sheet("Лист1").value(1, 1), CellValue{std::string("своё")});
  auto& ws = wb.sheet("Данные");
  // The old sheet had a value here, outside the new table's area, so a replaced sheet is emptied
  // and not just written over. It also keeps its place between its neighbours.
  EXPECT_FALSE(ws.has_cell({5, 5}));
  EXPECT_EQ(ws.value(1, 1), CellValue{std::string("Узел")});
  EXPECT_EQ(ws.value(2, 2), CellValue{std::int64_t{110}});
  EXPECT_EQ(ws.value(2, 3), CellValue{1.23});
  EXPECT_TRUE(xlsx::is_empty(ws.value(3, 3)));
  EXPECT_TRUE(ws.style({1, 1}).font.bold);
  // Headings name the body cells' font and size.
  EXPECT_EQ(ws.style({1, 1}).font.name, ws.style({2, 1}).font.name);
  EXPECT_EQ(ws.style({1, 1}).font.size, ws.style({2, 1}).font.size);
  EXPECT_EQ(ws.style({1, 1}).font.name, "Calibri");
}

TEST(DfInExcel, RefusesSheetNamesExcelWouldNotTake) {
  velto::test::TempDir dir;
  const auto path = dir / "names.xlsx";
  const auto table = small_table();
  // Exactly at the limit, so this name is accepted; the next one is a character over.
  const std::string name31(31, 'a');
  const std::string name32 = "Лист_" + std::string(27, 'b');  // 32 characters, 37 bytes
  try {
    df_in_excel({{name31, &table}, {name32, &table}, {"После", &table}}, path);
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message(), "Имя листа " + name32 + " превышает максимальную длину 31.");
  }
  // Tables are handled in turn: the one before the bad name is saved, the one after it is never
  // reached.
  EXPECT_EQ(xlsx::Workbook::open(path).sheet_names(), std::vector<std::string>{name31});
  try {
    df_in_excel({{"", &table}}, dir / "other.xlsx");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Имя таблицы не задано.");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "other.xlsx"));
  // The formatted text is read back as a number, so a format that is not purely numeric is
  // refused.
  EXPECT_THROW(apply_float_format("%s", 1.0), ValueError);
  EXPECT_THROW(apply_float_format("%.2f руб", 1.0), ValueError);
  // 2.25 is exact in binary, so the tie goes to the even digit and gives 2.2.
  EXPECT_EQ(apply_float_format("%.1f", 2.25), 2.2);
  // Three decimals in exponent form give 1.235e+04, read back as 12350.
  EXPECT_EQ(apply_float_format("%.3e", 12345.678), 12350.0);
}

// Headings ("Ток", 2025, "зима") … with named levels, labels (Узел, Ветвь) with named levels.
DataTable pivot_like_table() {
  DataTable t = DataTable::from_rows(
      {ColumnKey{std::string("Ток"), std::int64_t{2025}, std::string("зима")},
       ColumnKey{std::string("Ток"), std::int64_t{2025}, std::string("лето")},
       ColumnKey{std::string("Ток"), std::int64_t{2026}, std::string("зима")},
       ColumnKey{std::string("U"), std::int64_t{2026}, std::string("зима")}},
      {{1.0, 2.0, 3.0, std::int64_t{4}}, {5.0, 6.0, 7.0, std::int64_t{8}}, {9.0, 10.0, 11.0, std::int64_t{12}}});
  t.set_heading_level_names({"Параметр", "Год", ""});
  t.set_labels(RowLabels::from_levels(
      {Column{std::string("ПС 1"), std::string("ПС 1"), std::string("ПС 2")},
       Column{std::string("Л-1"), std::string("Л-2"), std::string("Л-1")}},
      {"Узел", ""}));
  return t;
}

TEST(DfInExcel, MultiLevelHeadingsAndLabelsAreMergedRuns) {
  velto::test::TempDir dir;
  const auto path = dir / "pivot.xlsx";
  const auto table = pivot_like_table();
  // startrow = 1 leaves the first row free, and freeze_panes counts the rows and columns to hold.
  // Equal neighbours merge only under the same parent: the two 2025 headings join as C3:D3, but
  // the 2026 cells in E and F stay apart because "Ток" ends at E. Labels work the same way down
  // the rows, so "ПС 1" covers A6:A7.
  df_in_excel({{"Сводная", &table}}, path, {.freeze_panes = std::make_pair(4u, 2u), .startrow = 1});
  auto wb = xlsx::Workbook::open(path);
  auto& ws = wb.sheet("Сводная");
  // Title rows 2-4, names of the label levels in row 5, data from row 6; labels in A:B, data in C:F.
  EXPECT_EQ(merges(ws), (std::vector<std::string>{"C2:E2", "C3:D3", "A6:A7"}));
  EXPECT_EQ(ws.value(2, 2), CellValue{std::string("Параметр")});
  EXPECT_EQ(ws.value(3, 2), CellValue{std::string("Год")});
  EXPECT_TRUE(xlsx::is_empty(ws.value(4, 2)));
  EXPECT_EQ(ws.value(2, 3), CellValue{std::string("Ток")});
  EXPECT_EQ(ws.value(2, 6), CellValue{std::string("U")});
  EXPECT_EQ(ws.value(3, 3), CellValue{std::int64_t{2025}});
  EXPECT_EQ(ws.value(3, 5), CellValue{std::int64_t{2026}});
  EXPECT_EQ(ws.value(4, 4), CellValue{std::string("лето")});
  EXPECT_EQ(ws.value(5, 1), CellValue{std::string("Узел")});
  EXPECT_TRUE(xlsx::is_empty(ws.value(5, 2)));
  EXPECT_EQ(ws.value(6, 1), CellValue{std::string("ПС 1")});
  EXPECT_EQ(ws.value(8, 1), CellValue{std::string("ПС 2")});
  EXPECT_EQ(ws.value(7, 2), CellValue{std::string("Л-2")});
  EXPECT_EQ(ws.value(6, 3), CellValue{1.0});
  EXPECT_EQ(ws.value(8, 6), CellValue{std::int64_t{12}});
  // Four rows and two columns stay in view, so the first scrolling cell is C5.
  EXPECT_EQ(ws.frozen_panes(), (xlsx::CellRef{5, 3}));

  // One heading level with named labels: the names stand above the label columns.
  DataTable plain = small_table();
  plain.set_labels(RowLabels::from_levels({Column{std::int64_t{7}, std::int64_t{8}}}, {"№"}));
  // Written to the same file, so the first sheet must survive, as the list of names below
  // confirms.
  df_in_excel({{"Простая", &plain}}, path);
  auto again = xlsx::Workbook::open(path);
  auto& simple = again.sheet("Простая");
  EXPECT_EQ(simple.value(1, 1), CellValue{std::string("№")});
  EXPECT_EQ(simple.value(1, 2), CellValue{std::string("Узел")});
  EXPECT_EQ(simple.value(3, 1), CellValue{std::int64_t{8}});
  EXPECT_EQ(again.sheet_names(), (std::vector<std::string>{"Сводная", "Простая"}));
}

// A table longer or wider than a sheet is not cut: it goes on over further sheets, each with the
// headings and the row labels, the names shortened to 31 characters and never taking another's sheet.
TEST(DfInExcel, TablesBeyondASheetGoOnOverContinuedSheets) {
  const std::size_t rows = xlsx::kMaxRows + 5;  // a heading row and the title row above: 7 rows go on
  Column numbers;
  for (std::size_t r = 0; r < rows; ++r) numbers.push_back(Value(static_cast<std::int64_t>(r)));
  DataTable tall = DataTable::from_columns({{ColumnKey("№"), std::move(numbers)}});
  auto wb = xlsx::Workbook::create();
  // The suffix " (продолжение 2)" takes 16 characters and leaves 15 of the 31 for the name.
  // "Сводная_HIGH_I_" fits exactly but is taken here, so one more character is dropped.
  wb.add_sheet("Сводная_HIGH_I_ (продолжение 2)");  // what the first try of the name would take
  const auto sheets = write_table_into_workbook(wb, "Сводная_HIGH_I_О", tall, {.index = false, .startrow = 1});
  ASSERT_EQ(sheets, (std::vector<std::string>{"Сводная_HIGH_I_О", "Сводная_HIGH_I (продолжение 2)"}));
  auto& first = wb.sheet(sheets[0]);
  EXPECT_EQ(first.max_row(), xlsx::kMaxRows);
  EXPECT_EQ(first.value(2, 1), CellValue{std::string("№")});
  // Data starts in row 3, so the first sheet holds kMaxRows - 2 rows, numbered from 0 up to
  // kMaxRows - 3.
  EXPECT_EQ(first.value(xlsx::kMaxRows, 1), CellValue{std::int64_t{xlsx::kMaxRows - 3}});
  auto& second = wb.sheet(sheets[1]);
  EXPECT_EQ(second.value(2, 1), CellValue{std::string("№")});
  EXPECT_EQ(second.value(3, 1), CellValue{std::int64_t{xlsx::kMaxRows - 2}});
  // The seven remaining rows fill rows 3 to 9 below the repeated heading.
  EXPECT_EQ(second.max_row(), 3u + 6u);

  std::vector<std::pair<ColumnKey, Column>> columns;
  // One column more than a sheet has, and the label column takes one as well. The first sheet
  // therefore holds c0 to c16382, and the last two columns go on in B and C of the next.
  for (std::uint32_t c = 0; c < xlsx::kMaxColumns + 1; ++c)
    columns.emplace_back(ColumnKey("c" + std::to_string(c)), Column{Value(std::int64_t{c})});
  DataTable wide = DataTable::from_columns(std::move(columns));
  wide.set_labels(RowLabels::from_levels({Column{std::string("ПС 1")}}, {"Узел"}));
  const auto wide_sheets = write_table_into_workbook(wb, "Широкая", wide);
  ASSERT_EQ(wide_sheets, (std::vector<std::string>{"Широкая", "Широкая (продолжение 2)"}));
  auto& rest = wb.sheet(wide_sheets[1]);
  EXPECT_EQ(rest.value(1, 1), CellValue{std::string("Узел")});
  EXPECT_EQ(rest.value(2, 1), CellValue{std::string("ПС 1")});
  EXPECT_EQ(rest.value(1, 2), CellValue{std::string("c16383")});
  EXPECT_EQ(rest.value(1, 3), CellValue{std::string("c16384")});
  EXPECT_EQ(rest.value(2, 3), CellValue{std::int64_t{16384}});
}

// Builds a sheet with the awkward cases for reading: a column with no title, a repeated title, the
// text "NA", a date, and gaps in each column. The second sheet, "A", serves the tests that read
// several sheets.
std::filesystem::path reading_fixture(const velto::test::TempDir& dir) {
  const auto path = dir / "read.xlsx";
  auto wb = xlsx::Workbook::create();
  auto& ws = wb.add_sheet("B");
  const char* titles[] = {"Имя", "Число", "", "Имя", "Дата"};
  // Empty titles are skipped, so that heading cell is never set.
  for (std::uint32_t c = 0; c < 5; ++c)
    if (*titles[c]) ws.set_value(1, c + 1, std::string(titles[c]));
  ws.set_value(2, 1, std::string("NA"));
  ws.set_value(2, 2, std::int64_t{5});
  ws.set_value(3, 2, std::int64_t{6});
  ws.set_value(3, 3, 2.5);
  ws.set_value(2, 5, xlsx::DateTime{2024, 1, 5});
  ws.set_value(4, 1, std::string("последняя"));
  ws.set_style({6, 1}, xlsx::Style{});  // a formatted cell under the data is no row
  wb.add_sheet("A").set_value(1, 1, std::string("Колонка"));
  wb.sheet("A").set_value(2, 1, std::int64_t{1});
  wb.save(path);
  return path;
}

TEST(ReadExcelSheet, CellsKeepTheirKindsAndEmptyCellsAreEmptyTexts) {
  velto::test::TempDir dir;
  const auto path = reading_fixture(dir);
  const DataTable t = FrameFromExcel::read_sheet(path, "B");
  ASSERT_EQ(t.row_count(), 3u);
  // A missing title is named by its position counted from 0, and the second "Имя" gets a numbered
  // suffix so that keys stay distinct.
  EXPECT_EQ(t.keys(), (std::vector<ColumnKey>{"Имя", "Число", "Unnamed: 2", "Имя.1", "Дата"}));
  EXPECT_EQ(t.at(0, 0), Value{std::string("NA")});
  EXPECT_EQ(t.at(1, 0), Value{std::string()});
  EXPECT_EQ(t.at(0, 1), Value{std::int64_t{5}});
  // An empty cell in a numeric column keeps the column mixed: numbers and empty texts.
  EXPECT_EQ(t.type(1), ColumnType::Text);
  EXPECT_EQ(t.at(2, 1), Value{std::string()});
  EXPECT_EQ(t.at(1, 2), Value{2.5});
  EXPECT_EQ(t.at(0, 4), Value{std::string("2024-01-05 00:00:00")});

  // With the flag set, both "NA" and missing cells are read as empty values. Empties do not spoil
  // a column's type, so "Число" is now Int where it was Text above.
  const DataTable na = read_excel_sheet(path, "B", true);
  EXPECT_TRUE(is_empty(na.at(0, 0)));
  EXPECT_TRUE(is_empty(na.at(1, 0)));
  EXPECT_EQ(na.type(1), ColumnType::Int);

  // Columns can be chosen by letters, by positions from 0 or by titles. The result keeps the
  // sheet's order, not the order asked for: "Дата", "Имя" comes back as "Имя", "Дата". The title
  // "Имя" picks only the first of the two.
  const std::pair<UseCols, std::vector<ColumnKey>> selections[] = {
      {std::string("A:B"), {"Имя", "Число"}},
      {std::string("B,D:E"), {"Число", "Имя.1", "Дата"}},
      {std::vector<std::size_t>{0, 2}, {"Имя", "Unnamed: 2"}},
      {std::vector<std::string>{"Дата", "Имя"}, {"Имя", "Дата"}},
  };
  for (const auto& [usecols, keys] : selections) EXPECT_EQ(FrameFromExcel::read_sheet(path, "B", usecols).keys(), keys);
}

TEST(ReadExcelSheet, FailuresNameTheFile) {
  velto::test::TempDir dir;
  const auto path = reading_fixture(dir);
  // Each failure has two layers: the outer message names the file, and the cause says what went
  // wrong. The cause must be set, since rethrowing a null exception pointer is undefined.
  const auto expect_load_error = [&](const std::filesystem::path& p, const std::string& sheet, const UseCols& usecols,
                                     const std::string& cause_part) {
    try {
      read_excel_sheet(p, sheet, false, usecols);
      FAIL() << sheet;
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), "Ошибка загрузки файла " + text::path_text(p));
      try {
        std::rethrow_exception(e.cause());
      } catch (const std::exception& cause) {
        EXPECT_NE(std::string(cause.what()).find(cause_part), std::string::npos) << cause.what();
      }
    }
  };
  expect_load_error(dir / "нет.xlsx", "B", {}, "Файл не найден");
  expect_load_error(path, "Нет такого", {}, "Нет такого");
  expect_load_error(path, "B", std::vector<std::string>{"Ток"}, "Ток");
  // A range that runs backwards is an error, not an empty selection.
  expect_load_error(path, "B", std::string("B:A"), "B:A");
}

TEST(ReadExcelSheet, SheetsAreReadOneAtATimeWhenAskedFor) {
  velto::test::TempDir dir;
  const auto path = reading_fixture(dir);
  std::vector<std::string> seen;
  for (const auto& [name, table] : FrameFromExcel::read_sheets(path, {"B", "Нет такого"})) {
    seen.push_back(name);
    EXPECT_EQ(table.row_count(), 3u);
    break;  // the missing sheet is never read
  }
  EXPECT_EQ(seen, std::vector<std::string>{"B"});
  auto sheets = FrameFromExcel::read_sheets(path, {"A", "Нет такого"});
  auto it = sheets.begin();
  // This is a reference into the iterator's current item, so it is used before moving on.
  const auto& first = *it;
  EXPECT_EQ(first.first, "A");
  EXPECT_EQ(first.second.at(0, 0), Value{std::int64_t{1}});
  // Stepping on must not throw, as nothing catches it here; the missing sheet is reported when the
  // item is fetched.
  ++it;
  EXPECT_THROW(*it, Error);
}

TEST(ReadExcelSheet, TwoFarApartCellsDoNotMakeATableOfTheWholeGrid) {
  velto::test::TempDir dir;
  const auto path = dir / "far.xlsx";
  {
    auto wb = xlsx::Workbook::create();
    auto& ws = wb.add_sheet("Угол");
    ws.set_value({1, 1}, std::string("Узел"));
    // Two cells in opposite corners span about 17 billion cells, although the file stays under 8
    // KiB. The size check must therefore look at the extent of the table, not at the file or the
    // number of filled cells.
    ws.set_value({xlsx::kMaxRows, xlsx::kMaxColumns}, std::int64_t{7});
    wb.save(path);
  }
  ASSERT_LT(std::filesystem::file_size(path), 8u << 10);
  try {
    read_excel_sheet(path, "Угол", false, {});
    FAIL() << "a table of the whole grid was built";
  } catch (const Error& e) {
    try {
      std::rethrow_exception(e.cause());
    } catch (const std::exception& cause) {
      // The row count leaves out the heading row: 1048576 - 1.
      EXPECT_EQ(std::string(cause.what()),
                "Лист Угол слишком велик для таблицы данных: 1048575 строк × 16384 столбцов");
    }
  }
  // The columns asked for are all that is built.
  const DataTable first = read_excel_sheet(path, "Угол", false, std::vector<std::size_t>{0});
  EXPECT_EQ(first.keys(), (std::vector<ColumnKey>{"Узел"}));
  // One column of the same height is allowed, so the limit applies to the selected columns; its
  // rows are kept although they are empty there.
  EXPECT_EQ(first.row_count(), 1048575u);
}

}  // namespace
}  // namespace velto
