// A sheet whose rows are produced while the workbook is saved reads back as the same sheet written
// whole, holds only the rows of one call at a time, and a failing producer leaves the file alone.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/error/error.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "support/temp_dir.h"

namespace velto::xlsx {
namespace {

// 1000 is not a multiple of the 37-row window used below, so the last call gets a short block: 27
// * 37 = 999 leaves one row.
constexpr std::uint32_t kRows = 1000;
constexpr std::uint32_t kColumns = 12;

// Rows [first, last) of the sheet: numbers, repeated and unique texts, flags and gaps, some rows
// filled, a taller row now and then, a merge reaching back over earlier rows.
void workbook_stream_fill(Worksheet& ws, std::uint32_t first, std::uint32_t last) {
  // Depends on the row number alone and not on where a block starts, so filling in one call or in
  // many gives the same sheet.
  for (std::uint32_t r = first; r < last; ++r) {
    // The cells a merge covers are written empty: a streamed merge only records its block.
    if (r % 7 == 0 || r < 7) ws.set_value(r, 1, std::string("Ситуация ") + std::to_string(r / 7));
    else ws.set_value(r, 1, CellValue{});
    ws.set_value(r, 2, std::string(r % 2 ? "Iрасч.,A" : "Iзагр. адтн,%"));
    for (std::uint32_t c = 3; c <= kColumns; ++c) {
      // Leaves gaps: row 1 skips column 10, as 1 + 10 = 11. Such a cell gets no value, just the
      // format set for the row below.
      if ((r + c) % 11 == 0) continue;
      if (c == kColumns) ws.set_value(r, c, (r % 3) == 0);
      else ws.set_value(r, c, static_cast<double>(r * c) / 8.0);
    }
    ws.update_style({{r, 1}, {r, kColumns}}, [&](Style& style) {
      style.font.name = "Times New Roman";
      style.border = Border::all("thin", "000000");
      if (r % 5 == 0) style.fill = Fill::solid("F06292");
    });
    if (r % 50 == 0) ws.set_row_height(r, 30.0);
    // Row 13 is the first to merge, A7:A13. With blocks of 37 rows, row 41 merges A35:A41 from the
    // second call although rows 35 to 37 belong to the first.
    if (r % 7 == 6 && r >= 7) ws.merge({{r - 6, 1}, {r, 1}});
    // True in the last block alone, where last is kRows + 1, so the sheet gets one colour scale
    // however many calls fill it.
    if (r + 1 == last && last > kRows) {
      ColorScale scale;
      scale.lower = {ColorScalePoint::Kind::number, 100.0, "FFFFFF"};
      scale.upper = {ColorScalePoint::Kind::max, 0.0, "F06292"};
      ws.add_color_scale({{2, 3}, {kRows, kColumns - 1}}, scale);
    }
  }
}

// Settings that do not belong to a row; the streamed sheet gets them before the save starts to ask
// for rows.
void workbook_stream_layout(Worksheet& ws) {
  ws.set_column_width(1, 40.0);
  ws.set_column_width(2, 20.0);
  ws.freeze_panes(CellRef{2, 3});
}

// A workbook with a sheet held whole, so that the second sheet adds to texts and formats already stored.
void workbook_stream_first_sheet(const std::filesystem::path& path) {
  auto book = Workbook::create();
  auto& first = book.add_sheet("Первый");
  // Row 21 of the filled sheet has the same text, since 21 / 7 = 3, so the new sheet meets a text
  // the file already stores.
  first.set_value(1, 1, std::string("Ситуация 3"));
  first.update_style({{1, 1}, {1, 1}}, [](Style& style) { style.font.bold = true; });
  book.save(path);
}

// A set of addresses, so that the comparison does not depend on the order in which the merges were
// recorded.
std::set<std::string> workbook_stream_merges(const Worksheet& ws) {
  std::set<std::string> blocks;
  for (const auto& block : ws.merged_ranges()) blocks.insert(block.to_string());
  return blocks;
}

TEST(WorkbookStream, StreamedRowsReadBackAsTheSheetWrittenWhole) {
  velto::test::TempDir dir;
  const auto held_path = dir / "held.xlsx";
  const auto streamed_path = dir / "streamed.xlsx";
  workbook_stream_first_sheet(held_path);
  workbook_stream_first_sheet(streamed_path);
  {
    auto book = Workbook::open(held_path);
    auto& ws = book.add_sheet("Данные");
    workbook_stream_layout(ws);
    workbook_stream_fill(ws, 1, kRows + 1);
    book.save(held_path);
  }
  std::uint32_t calls = 0;
  {
    auto book = Workbook::open(streamed_path);
    auto& ws = book.add_sheet("Данные");
    workbook_stream_layout(ws);
    constexpr std::uint32_t kWindow = 37;
    // The producer keeps its place in next, which lives in the mutable closure between calls;
    // everything else is captured by reference and must outlive the save.
    ws.stream_rows([&, next = std::uint32_t{1}](Worksheet& sheet) mutable {
      ++calls;
      // The rows of the calls before are written and gone.
      if (next > 1) EXPECT_FALSE(sheet.has_cell({next - 1, 1})) << next;
      // The sheet handed to each call starts empty, though the row numbers go on from the call
      // before.
      EXPECT_EQ(sheet.max_row(), 0u) << next;
      const std::uint32_t last = std::min(kRows + 1, next + kWindow);
      workbook_stream_fill(sheet, next, last);
      EXPECT_LE(sheet.max_row() - next, kWindow);
      next = last;
      // False together with the last rows ends the stream: after row 1000 next is 1001, and no
      // further empty call is made.
      return next <= kRows;
    });
    // The rows are produced in here; until this point the producer has not run.
    book.save(streamed_path);
  }
  // Rounded up: 1036 / 37 = 28 calls, the last one with row 1000 only.
  EXPECT_EQ(calls, (kRows + 36) / 37);

  auto held_book = Workbook::open(held_path);
  auto streamed_book = Workbook::open(streamed_path);
  ASSERT_EQ(streamed_book.sheet_names(), (std::vector<std::string>{"Первый", "Данные"}));
  EXPECT_EQ(to_display_text(streamed_book.sheet("Первый").value(1, 1)), "Ситуация 3");
  EXPECT_TRUE(streamed_book.sheet("Первый").style({1, 1}).font.bold);
  const auto& held = held_book.sheet("Данные");
  const auto& streamed = streamed_book.sheet("Данные");
  EXPECT_EQ(streamed.max_row(), held.max_row());
  EXPECT_EQ(streamed.max_col(), held.max_col());
  for (std::uint32_t r = 1; r <= kRows; ++r) {
    EXPECT_EQ(streamed.row_height(r), held.row_height(r)) << r;
    for (std::uint32_t c = 1; c <= kColumns; ++c) {
      // ASSERT stops at the first differing cell, where EXPECT could print thousands of failures.
      ASSERT_EQ(streamed.value(r, c), held.value(r, c)) << r << ", " << c;
      ASSERT_EQ(streamed.has_cell({r, c}), held.has_cell({r, c})) << r << ", " << c;
      const Style a = streamed.style({r, c}), b = held.style({r, c});
      ASSERT_EQ(a.font.name, b.font.name) << r << ", " << c;
      ASSERT_EQ(a.fill.pattern, b.fill.pattern) << r << ", " << c;
      ASSERT_EQ(a.fill.foreground.rgb, b.fill.foreground.rgb) << r << ", " << c;
      ASSERT_EQ(a.border.left.style, b.border.left.style) << r << ", " << c;
    }
  }
  EXPECT_EQ(workbook_stream_merges(streamed), workbook_stream_merges(held));
  // Without this, two sheets that both lost their merges would pass as equal.
  EXPECT_FALSE(workbook_stream_merges(held).empty());
  EXPECT_EQ(streamed.frozen_panes(), held.frozen_panes());
  EXPECT_EQ(streamed.column_width(1), held.column_width(1));
  EXPECT_EQ(streamed.column_width(2), held.column_width(2));
  ASSERT_EQ(streamed.color_scales().size(), 1u);
  EXPECT_EQ(streamed.color_scales()[0].ranges, held.color_scales()[0].ranges);
}

TEST(WorkbookStream, AFailingProducerLeavesTheFileAsItWas) {
  velto::test::TempDir dir;
  const auto path = dir / "book.xlsx";
  workbook_stream_first_sheet(path);
  {
    auto book = Workbook::open(path);
    auto& ws = book.add_sheet("Данные");
    ws.stream_rows([calls = 0](Worksheet& sheet) mutable {
      // Two calls have already delivered a row each, so the failure comes in the middle of writing
      // the sheet.
      if (++calls == 3) throw ValueError("сбой строк");
      sheet.set_value(static_cast<std::uint32_t>(calls), 1, 1.0);
      return true;
    });
    try {
      book.save(path);
      FAIL() << "the producer's failure is not reported";
    } catch (const std::exception& e) {
      // The type of the error is left open; what counts is that the producer's own message reaches
      // the caller of save.
      EXPECT_NE(std::string(e.what()).find("сбой строк"), std::string::npos) << e.what();
    }
  }
  auto book = Workbook::open(path);
  // Neither the half-produced sheet nor its name is in the file, and the sheet saved earlier is
  // still there.
  EXPECT_EQ(book.sheet_names(), (std::vector<std::string>{"Первый"}));
}

TEST(WorkbookStream, OnlyASheetWithoutRowsStreams) {
  auto book = Workbook::create();
  auto& ws = book.add_sheet("Данные");
  ws.set_value(1, 1, 1.0);
  // The refusal comes from stream_rows itself, before any save, because the sheet already holds a
  // cell.
  EXPECT_THROW(ws.stream_rows([](Worksheet&) { return false; }), ValueError);
}

}  // namespace
}  // namespace velto::xlsx
