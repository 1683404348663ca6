// Small files that describe huge sheets: column runs over all columns, millions of empty cells, more
// cells than a sheet may hold. Reading them costs what the file holds, not what it describes.

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/xlsx_error.h"
#include "package_check.h"
#include "support/temp_dir.h"

namespace velto::xlsx {
namespace {

constexpr const char* kSheetPart = "xl/worksheets/sheet1.xml";

// A saved one-sheet workbook whose sheet part is replaced by `body` inside the worksheet root.
std::filesystem::path crafted_workbook(const velto::test::TempDir& dir, const std::string& body) {
  auto wb = Workbook::create();
  wb.add_sheet("Лист1").set_value({1, 1}, std::int64_t{1});
  const auto path = dir / "crafted.xlsx";
  wb.save(path);
  const std::string sheet =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
      body + "</worksheet>";
  test::rewrite_zip(path, {{kSheetPart, sheet}});
  return path;
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(WorkbookAmplification, ColumnRunsOverAllColumnsStayRuns) {
  velto::test::TempDir dir;
  const auto path = crafted_workbook(
      dir, "<cols>" + repeated(R"(<col min="1" max="16384" width="12.5" customWidth="1"/>)", 5000) +
               "</cols><sheetData/>");
  const auto start = std::chrono::steady_clock::now();
  auto wb = Workbook::open(path);
  auto& ws = wb.sheet("Лист1");
  EXPECT_EQ(ws.column_width(1), 12.5);
  EXPECT_EQ(ws.column_width(kMaxColumns), 12.5);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

  // A change to one column splits the run; the saved file writes runs again.
  ws.set_column_hidden(5, true);
  EXPECT_TRUE(ws.column_hidden(5));
  EXPECT_FALSE(ws.column_hidden(4));
  EXPECT_FALSE(ws.column_hidden(6));
  EXPECT_EQ(ws.column_width(5), 12.5);
  wb.save(path);
  const std::string saved = test::read_parts(path).at(kSheetPart);
  EXPECT_NE(saved.find(R"(<col min="1" max="4" width="12.5")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(<col min="5" max="5" width="12.5" hidden="1")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"(<col min="6" max="16384" width="12.5")"), std::string::npos) << saved;
}

TEST(WorkbookAmplification, EmptyCellsAreSkippedNotStored) {
  velto::test::TempDir dir;
  // Half a million empty cells compress to a few kilobytes; only the two cells with content count.
  const auto path = crafted_workbook(dir, R"(<sheetData><row r="1">)" + repeated(R"(<c r="C1"/>)", 500'000) +
                                              R"(<c r="A1"><v>5</v></c><c r="B1" s="0" t="n"/></row>)"
                                              R"(<row r="7"><c r="D7" s="1"/></row><row r="9"><c r="B9"/></row></sheetData>)"
                                              R"(<mergeCells count="1"><mergeCell ref="A8:B9"/></mergeCells>)");
  ASSERT_LT(std::filesystem::file_size(path), 200u << 10);
  OpenOptions options;
  options.limits.max_cells_per_sheet = 10;
  auto wb = Workbook::open(path, options);
  const auto& ws = wb.sheet("Лист1");
  EXPECT_EQ(ws.value({1, 1}), CellValue{std::int64_t{5}});
  EXPECT_FALSE(ws.has_cell({1, 2}));
  EXPECT_FALSE(ws.has_cell({1, 3}));
  EXPECT_TRUE(ws.has_cell({7, 4}));  // a format alone is kept
  EXPECT_TRUE(ws.has_cell({9, 2}));  // and so is a cell a merged block covers
  EXPECT_EQ(ws.max_row(), 9u);
  EXPECT_EQ(ws.max_col(), 4u);
}

TEST(WorkbookAmplification, ASheetPastTheCellCapIsRefusedEveryTime) {
  velto::test::TempDir dir;
  std::string rows;
  for (int r = 1; r <= 6; ++r) {
    rows += "<row r=\"" + std::to_string(r) + "\">";
    for (const char* col : {"A", "B", "C", "D", "E"}) rows += "<c r=\"" + std::string(col) + std::to_string(r) + "\"><v>1</v></c>";
    rows += "</row>";
  }
  const auto path = crafted_workbook(dir, "<sheetData>" + rows + "</sheetData>");
  OpenOptions options;
  options.limits.max_cells_per_sheet = 30;
  EXPECT_EQ(Workbook::open(path, options).sheet("Лист1").max_row(), 6u);

  options.limits.max_cells_per_sheet = 29;
  auto wb = Workbook::open(path, options);
  const auto& ws = wb.sheet("Лист1");
  try {
    (void)ws.value({1, 1});
    FAIL() << "the sheet was read";
  } catch (const SizeLimitError& e) {
    EXPECT_EQ(e.message(), "Слишком много ячеек в листе Лист1: больше 29");
  }
  // Not half read on the second look either.
  EXPECT_THROW((void)ws.max_row(), SizeLimitError);
}

// Under a locale whose decimal separator is a comma, numbers of the file still read with their point.
TEST(WorkbookNumbers, ReadTheSameWhateverTheLocale) {
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  bool comma_locale = false;
  for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "Russian_Russia.1251", "Russian"})
    if (std::setlocale(LC_NUMERIC, name)) {
      comma_locale = true;
      break;
    }
  if (!comma_locale) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  struct Restore {
    std::string name;
    ~Restore() { std::setlocale(LC_NUMERIC, name.c_str()); }
  } restore{previous};
  velto::test::TempDir dir;
  const auto path = crafted_workbook(dir, R"(<cols><col min="1" max="1" width="12.5" customWidth="1"/></cols>)"
                                          R"(<sheetData><row r="1"><c r="A1"><v>+1.5</v></c></row></sheetData>)");
  auto wb = Workbook::open(path);
  const auto& ws = wb.sheet("Лист1");
  EXPECT_EQ(ws.column_width(1), 12.5);
  EXPECT_EQ(ws.value({1, 1}), CellValue{1.5});
}

}  // namespace
}  // namespace velto::xlsx
