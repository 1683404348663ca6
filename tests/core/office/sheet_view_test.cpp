// The shared sheet formatting of result workbooks and the views over workbook files.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/office/sheet_view.h"
#include "core/office/workbook_service.h"
#include "core/text/path_text.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

using xlsx::CellRangeRef;
using xlsx::CellValue;

std::vector<CellRangeRef> merges_of(SheetView& view) { return view.ws().merged_ranges(); }

// Column B from row 3 down with the given values; column A marks the last used row.
SheetView column_b(xlsx::Workbook& wb, const std::vector<CellValue>& values, std::uint32_t last_row) {
  auto& ws = wb.add_sheet("Лист");
  // The first value goes to B3, so index i is row 3 + i.
  for (std::size_t i = 0; i < values.size(); ++i) ws.set_value(static_cast<std::uint32_t>(3 + i), 2, values[i]);
  // This cell stretches the used range: with two values and last_row 6, B5 and B6 are empty but
  // still belong to the column being merged.
  ws.set_value(last_row, 1, std::string("x"));
  // The view refers to a sheet inside wb, so the workbook must outlive it.
  return SheetView(ws);
}

TEST(SheetView, MergesRunsOfEqualValuesInAColumn) {
  // Each case gives the column from B3 down, the last used row, the row where merging starts, and
  // the merged ranges expected from top to bottom.
  const struct {
    std::vector<CellValue> values;
    std::uint32_t last_row;
    std::uint32_t start_row;
    std::vector<std::string> merged;
  } cases[] = {
      {{std::int64_t{500}, std::int64_t{500}, std::int64_t{220}, std::int64_t{220}, std::int64_t{220}, std::int64_t{110}},
       8, 3, {"B3:B4", "B5:B7"}},
      {{std::int64_t{500}, std::int64_t{220}, std::int64_t{220}}, 5, 3, {"B4:B5"}},
      // Row 3 is above the start: never merged into the run that starts at row 4.
      {{std::int64_t{220}, std::int64_t{220}, std::int64_t{220}}, 5, 4, {"B4:B5"}},
      // The last two used rows are empty in column B: merged; a single empty last cell is not.
      {{std::int64_t{1}, std::int64_t{2}}, 6, 3, {"B5:B6"}},
      {{std::int64_t{1}, std::int64_t{2}}, 5, 3, {}},
      // Numbers compare by value whatever their kind.
      {{std::int64_t{110}, 110.0, std::string("110")}, 5, 3, {"B3:B4"}},
  };
  for (const auto& c : cases) {
    // A new workbook per case, so merged ranges do not carry over. In the last case the integer
    // 110 and 110.0 merge, while the text "110" stays apart.
    auto wb = xlsx::Workbook::create();
    auto view = column_b(wb, c.values, c.last_row);
    view.marge_replay_value_in_column(2, c.start_row);
    std::vector<std::string> merged;
    for (const auto& m : merges_of(view)) merged.push_back(m.to_string());
    EXPECT_EQ(merged, c.merged) << c.start_row << " " << c.last_row;
  }
  auto wb = xlsx::Workbook::create();
  auto view = column_b(wb, {std::int64_t{500}, std::int64_t{500}}, 4);
  view.marge_replay_value_in_column(2, 3);
  // Merging keeps the value in the top cell and empties the one below, so a later read of B4 finds
  // nothing.
  EXPECT_EQ(view.ws().value(3, 2), CellValue{std::int64_t{500}});
  EXPECT_TRUE(xlsx::is_empty(view.ws().value(4, 2)));
}

TEST(SheetView, ColumnWidthsFitTheLongestText) {
  auto wb = xlsx::Workbook::create();
  auto& ws = wb.add_sheet("Лист");
  // The width is the longest text plus 2, counted in characters: 12 + 2 = 14. Counting the UTF-8
  // bytes would give 23 + 2.
  ws.set_value(1, 1, std::string("Двенадцать с"));  // 12 characters
  // Shorter than A1, so it must not reduce the width of the column, whichever row is visited last.
  ws.set_value(2, 1, std::string("короче"));
  ws.set_value(1, 3, 5.0);                          // "5.0"
  ws.set_value(1, 4, xlsx::DateTime{2024, 1, 5});   // "2024-01-05 00:00:00"
  ws.set_value(3, 5, std::string("под объединением и длинный"));
  ws.merge(CellRangeRef::parse("E3:F3"));
  // A width set beforehand shows whether F is touched; without it an untouched column would have
  // no width to compare.
  ws.set_column_width(6, 7.5);
  SheetView view(ws);
  view.adjust_column_width();
  EXPECT_EQ(ws.column_width(1), 14.0);
  // B holds no values, so it gets no width at all rather than a minimal one.
  EXPECT_FALSE(ws.column_width(2).has_value());
  EXPECT_EQ(ws.column_width(3), 5.0);
  // Dates are measured as the text shown above: 19 characters + 2 = 21. The number in C gives 3 +
  // 2 = 5.
  EXPECT_EQ(ws.column_width(4), 21.0);
  EXPECT_EQ(ws.column_width(5), 28.0);
  // Only the covered part of a merged block lies in F: it keeps its width.
  EXPECT_EQ(ws.column_width(6), 7.5);
}

TEST(SheetView, DefaultStyleFromAGivenRowAndTheDefaultFontEverywhere) {
  auto wb = xlsx::Workbook::create();
  auto& ws = wb.add_sheet("Лист");
  ws.set_value(1, 1, std::string("Заголовок"));
  ws.set_value(3, 2, std::int64_t{7});
  // A style that differs from the default in font and alignment, to show which part the call
  // replaces and which it keeps.
  xlsx::Style bold;
  bold.font.bold = true;
  bold.font.size = 14;
  bold.alignment.horizontal = "right";
  ws.set_style({1, 1}, bold);
  SheetView view(ws);
  view.apply_style_default(2);
  const auto title = ws.style({1, 1});
  // Row 1 is above the start row 2: it gets no border and keeps its own alignment. The font is
  // replaced there too, and as a whole, so bold and the size of 14 are gone along with the old
  // name.
  EXPECT_EQ(title.border, xlsx::Border{});
  EXPECT_EQ(title.alignment.horizontal, "right");
  EXPECT_EQ(title.font.name, "Times New Roman");
  EXPECT_FALSE(title.font.bold);
  EXPECT_FALSE(title.font.size.has_value());
  // A2 has no value but lies within the used range A1:B3, so it is formatted like the filled B3.
  for (const auto cell : {xlsx::CellRef{2, 1}, xlsx::CellRef{3, 2}}) {
    const auto s = ws.style(cell);
    EXPECT_EQ(s.border, xlsx::Border::all("thin", "000000")) << cell.to_string();
    EXPECT_EQ(s.alignment.horizontal, "center");
    EXPECT_EQ(s.alignment.vertical, "center");
    EXPECT_TRUE(s.alignment.wrap_text);
  }
  // Starting from row 1 the title is now reached, and with both flags off its "right" gives way to
  // left, top and no wrapping.
  view.apply_alignment(1, false, false);
  EXPECT_EQ(ws.style({1, 1}).alignment.horizontal, "left");
  EXPECT_EQ(ws.style({1, 1}).alignment.vertical, "top");
  EXPECT_FALSE(ws.style({1, 1}).alignment.wrap_text);

  view.insert_value_in_cell("B1", std::string("Титул"));
  EXPECT_EQ(ws.value(1, 2), CellValue{std::string("Титул")});
  // Inserting a value also gives the cell the default font, so cells added after the general
  // styling match the rest.
  EXPECT_EQ(ws.style({1, 2}).font.name, "Times New Roman");
  // Without a last row the block runs to the last used one: rows 1 to 3 by columns 1 to 2 make 6
  // cells.
  EXPECT_EQ(view.gen_cells(1, std::nullopt, 1, 2).size(), 6u);
  EXPECT_TRUE(ws.has_cell({2, 2}));
}

TEST(SheetView, TablesAreNamedAfterTheSheet) {
  // The name is an underscore followed by the sheet name, with blanks and hyphens turned into
  // underscores.
  EXPECT_EQ(SheetView::table_name_for_sheet("Количество элементов"), "_Количество_элементов");
  EXPECT_EQ(SheetView::table_name_for_sheet("Лист 1-2"), "_Лист_1_2");
  velto::test::TempDir dir;
  auto wb = xlsx::Workbook::create();
  auto& ws = wb.add_sheet("Лист 1-2");
  // Text above the header row must stay outside the table, which begins at A5.
  ws.set_value(4, 1, std::string("Заголовок сверху"));
  ws.set_value(5, 1, std::string("№"));
  ws.set_value(5, 2, std::string("Рисунок"));
  ws.set_value(6, 1, std::int64_t{1});
  // The last used row and the last used column set the lower right corner, so the range reaches B7
  // although A7 and B6 are empty.
  ws.set_value(7, 2, std::string("Схема"));
  SheetView view(ws);
  EXPECT_EQ(view.create_table("A5"), "_Лист_1_2");
  const auto tables = ws.tables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].range.to_string(), "A5:B7");
  EXPECT_EQ(tables[0].style_name, "TableStyleMedium9");
  view.save(dir / "table.xlsx");
  // Reading the file back shows that the table is written to disk and not just held in memory.
  auto back = WorkbookService::load(dir / "table.xlsx");
  EXPECT_EQ(back.sheet("Лист 1-2").tables().at(0).name, "_Лист_1_2");
}

TEST(SheetView, OpeningAndSavingFailuresSayWhatFailed) {
  velto::test::TempDir dir;
  const auto missing = dir / "нет.xlsx";
  try {
    SheetView view(missing, "Лист");
    FAIL();
  } catch (const ValueError& e) {
    // The text of the underlying failure is appended to the view's own, so one message names both
    // the step and its reason.
    EXPECT_EQ(e.message(), "Ошибка открытия книги " + text::path_text(missing) + ": Файл не найден: " +
                               text::path_text(missing));
  }
  auto wb = xlsx::Workbook::create();
  wb.add_sheet("Лист");
  try {
    SheetView view(wb, "Другой");
    FAIL();
  } catch (const ValueError& e) {
    // Just the beginning is compared; what follows the colon is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Ошибка открытия листа Другой: ", 0), 0u) << e.what();
    EXPECT_TRUE(e.cause());
  }
  try {
    // A workbook without a sheet name is an incomplete source, and the message lists the accepted
    // combinations.
    SheetView view(SheetView::Source{.workbook = &wb});
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Необходимо передать либо (path_book, sheet_name), либо (workbook, sheet_name), либо worksheet");
  }
  // A view over a workbook in memory has no path: save() without an argument fails, while the same
  // view can still be saved to a given path.
  SheetView view(wb, "Лист");
  try {
    view.save();
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Невозможно сохранить: путь к файлу не задан");
  }
  view.save(dir / "written.xlsx");
  EXPECT_TRUE(std::filesystem::exists(dir / "written.xlsx"));
}

TEST(SheetView, HidingASheetOfAFile) {
  velto::test::TempDir dir;
  const auto path = dir / "book.xlsx";
  {
    auto wb = xlsx::Workbook::create();
    wb.add_sheet("Сводная");
    wb.add_sheet("Данные");
    wb.save(path);
  }
  // The call works on the file itself, so the result is checked by loading the book again.
  SheetView::hide_sheet(path, "Данные");
  EXPECT_EQ(WorkbookService::load(path).sheet_state("Данные"), xlsx::SheetState::hidden);
  // The exact bytes are kept to show that a failed call leaves the file as it was.
  const auto before = velto::test::read_file(path);
  try {
    // "Данные" is already hidden, so this is the last visible sheet, and a workbook must keep at
    // least one.
    SheetView::hide_sheet(path, "Сводная");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "Ошибка скрытия листа Сводная в файле " + text::path_text(path));
    EXPECT_TRUE(e.cause());
  }
  EXPECT_EQ(velto::test::read_file(path), before);
}

}  // namespace
}  // namespace velto
