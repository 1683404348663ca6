// Workbooks written by the package layer open in LibreOffice (PDF and .xlsx conversions) with their
// values, and workbooks LibreOffice saved read back with the values it computed for formulas.

#include <gtest/gtest.h>

#include <cmath>

#include "core/data/excel_write.h"
#include "core/office/sheet_view.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "package_check.h"
#include "sample_workbooks.h"
#include "soffice.h"
#include "support/temp_dir.h"

namespace velto::xlsx {
namespace {

// Values as LibreOffice keeps them: numbers compare as numbers (it writes 2.0 as 2), line breaks as "\n".
::testing::AssertionResult same_value(const CellValue& expected, const CellValue& actual) {
  // Brings both kinds of number to double; nullopt marks a value that is not a number.
  auto number = [](const CellValue& v) -> std::optional<double> {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
  };
  if (number(expected) && number(actual)) {
    const double e = *number(expected), a = *number(actual);
    // The tolerance is relative for large numbers and 1e-12 for those below 1. A mismatch leaves
    // the whole chain and reaches the failure at the end, without trying the later branches.
    if (std::abs(e - a) <= 1e-12 * std::max(1.0, std::abs(e))) return ::testing::AssertionSuccess();
  } else if (const auto* text = std::get_if<std::string>(&expected)) {
    std::string without_cr = *text;
    std::erase(without_cr, '\r');
    // Accepts the text as written or without its carriage returns, so a CR LF break may come back
    // as a bare line feed.
    if (actual == CellValue{*text} || actual == CellValue{without_cr}) return ::testing::AssertionSuccess();
  } else if (expected == actual) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << to_display_text(expected) << " != " << to_display_text(actual);
}

TEST(LibreOffice, ConvertsOurWorkbooksAndWeReadWhatItSaves) {
  if (!test::soffice_available()) GTEST_SKIP() << "soffice is not installed";
  velto::test::TempDir dir("velto-lo");
  const auto features = dir / "features.xlsx";
  test::write_feature_workbook(features);
  const auto big = dir / "big.xlsx";
  {
    auto wb = Workbook::create();
    auto& ws = wb.add_sheet("Много строк");
    // Row r + 1 holds r, so row 3000 holds "Строка 2999" and 2999 * 0.5 = 1499.5, the values
    // expected after the conversion.
    for (std::int64_t r = 0; r < 3000; ++r) {
      const CellValue row[] = {std::string("Строка ") + std::to_string(r), r, r * 0.5};
      ws.append_row(row);
    }
    ws.freeze_panes(CellRef{2, 1});
    wb.save(big);
  }

  // A result workbook as the writers make it: a multi-level table, then the shared formatting.
  const auto result = dir / "result.xlsx";
  {
    DataTable table = DataTable::from_rows(
        {ColumnKey{std::string("Ток"), std::int64_t{2025}}, ColumnKey{std::string("Ток"), std::int64_t{2026}},
         ColumnKey{std::string("U"), std::int64_t{2026}}},
        {{1.5, 2.5, std::int64_t{110}}, {3.5, 4.5, std::int64_t{220}}, {5.5, 6.5, std::int64_t{330}}});
    table.set_labels(RowLabels::from_levels({Column{std::string("ПС 1"), std::string("ПС 1"), std::string("ПС 2")},
                                             Column{std::string("Л-1"), std::string("Л-2"), std::string("Л-3")}},
                                            {"Узел", "Ветвь"}));
    df_in_excel({{"Сводная", &table}}, result);
    SheetView::edit(result, "Сводная", [](SheetView& view) {
      view.apply_style_default(1);
      view.adjust_column_width();
    });
    const DataTable list = DataTable::from_rows({"№", "Рисунок"}, {{std::int64_t{1}, std::string("Схема 1")},
                                                                   {std::int64_t{2}, std::string("Схема 2")}});
    // Writes into the workbook that already holds "Сводная"; both sheets are expected in the
    // converted file.
    df_in_excel({{"Список рисунков", &list}}, result, {.index = false});
    SheetView::edit(result, "Список рисунков", [](SheetView& view) {
      view.apply_style_default();
      view.create_table();
    });
  }

  // Workbooks of other producers edited by us: a custom part and a calculation chain, prefixed elements.
  const auto book = dir / "book.xlsx";
  test::make_workbook_with_chart(book);
  {
    auto wb = Workbook::open(book);
    wb.sheet("Данные").set_value({3, 1}, std::string("Добавлено"));
    // Position 0 puts the new sheet before the existing ones, which the sheet order read back
    // below confirms.
    wb.add_sheet("Вставка", 0).set_value({1, 1}, 1.5);
    wb.save(book);
  }
  const auto prefixed = dir / "prefixed.xlsx";
  test::write_zip(prefixed, test::prefixed_package());
  {
    auto wb = Workbook::open(prefixed);
    wb.sheet("Sheet1").set_value({3, 1}, std::int64_t{40});
    wb.sheet("Sheet1").freeze_panes(CellRef{2, 1});
    wb.save(prefixed);
  }

  // Run 1: LibreOffice saves our workbooks as .xlsx of its own.
  const auto lo_dir = dir / "lo";
  std::filesystem::create_directories(lo_dir);
  // A failed conversion ends the test here, since every block below reads files from this folder.
  ASSERT_TRUE(test::soffice_convert("xlsx", {features, big, result, book, prefixed}, lo_dir, dir / "profile1"));
  {
    auto wb = Workbook::open(lo_dir / "features.xlsx");
    for (const auto& c : test::feature_workbook_values())
      EXPECT_TRUE(same_value(c.value, wb.sheet(c.sheet).value(c.cell))) << c.sheet << "!" << c.cell.to_string();
    // LibreOffice computed the formula and stored the value.
    EXPECT_TRUE(same_value(std::int64_t{7}, wb.sheet("Формулы").value({3, 1})));
    // The computed value must stand beside the formula, not replace it; opening with data_only
    // then has to give the same 7.
    EXPECT_TRUE(wb.sheet("Формулы").formula({3, 1}).has_value());
    auto values_only = Workbook::open(lo_dir / "features.xlsx", {.data_only = true});
    EXPECT_TRUE(same_value(std::int64_t{7}, values_only.sheet("Формулы").value({3, 1})));
    EXPECT_EQ(wb.sheet_state("Второй"), SheetState::hidden);
    EXPECT_EQ(wb.sheet("Данные").merged_ranges().size(), 1u);
    EXPECT_EQ(wb.sheet("Данные").chart_count(), 1u);
    EXPECT_EQ(wb.sheet("Данные").comment({1, 2}), "Номинальное напряжение");
  }
  {
    auto wb = Workbook::open(lo_dir / "big.xlsx");
    auto& ws = wb.sheet("Много строк");
    // No heading row was written, so the row count equals the 3000 appended rows.
    EXPECT_EQ(ws.max_row(), 3000u);
    EXPECT_TRUE(same_value(std::string("Строка 2999"), ws.value({3000, 1})));
    EXPECT_TRUE(same_value(1499.5, ws.value({3000, 3})));
  }

  {
    auto wb = Workbook::open(lo_dir / "result.xlsx");
    auto& ws = wb.sheet("Сводная");
    EXPECT_TRUE(same_value(std::string("ПС 1"), ws.value(4, 1)));
    // The two label levels fill columns 1 and 2 and the first record is in row 4, so row 6, column
    // 4 is the second number of the third record.
    EXPECT_TRUE(same_value(6.5, ws.value(6, 4)));
    // The two merges match the repeated labels: "Ток" over two columns and "ПС 1" over two rows.
    EXPECT_EQ(ws.merged_ranges().size(), 2u);
    EXPECT_TRUE(same_value(std::string("Схема 2"), wb.sheet("Список рисунков").value(3, 2)));
  }

  {
    auto wb = Workbook::open(lo_dir / "book.xlsx");
    EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Вставка", "Первый", "Данные"}));
    EXPECT_TRUE(same_value(std::string("Добавлено"), wb.sheet("Данные").value({3, 1})));
    EXPECT_EQ(wb.sheet("Первый").chart_count(), 1u);
    auto prefixed_back = Workbook::open(lo_dir / "prefixed.xlsx");
    EXPECT_TRUE(same_value(std::string("Первая"), prefixed_back.sheet("Sheet1").value({1, 1})));
    EXPECT_TRUE(same_value(std::int64_t{40}, prefixed_back.sheet("Sheet1").value({3, 1})));
  }

  // A LibreOffice workbook edited by us: one sheet replaced, the chart of another kept as LibreOffice wrote it.
  const auto edited = dir / "edited.xlsx";
  {
    auto wb = Workbook::open(lo_dir / "features.xlsx");
    wb.replace_sheet("Формулы").set_value({1, 1}, std::string("Заменён"));
    wb.save(edited);
  }
  // Compares raw bytes instead of parsed charts, so even a harmless rewrite of a drawing part
  // during the edit counts as a failure.
  const auto lo_parts = test::read_parts(lo_dir / "features.xlsx");
  const auto edited_parts = test::read_parts(edited);
  std::size_t charts = 0;
  for (const auto& [name, bytes] : lo_parts) {
    // A result of 0 means the name starts with the folder. Relationship files below these folders
    // are therefore compared too.
    if (name.find("xl/charts/") != 0 && name.find("xl/drawings/") != 0) continue;
    ++charts;
    // Ends the test before at() would throw for a lost part.
    ASSERT_TRUE(edited_parts.count(name)) << name;
    EXPECT_EQ(edited_parts.at(name), bytes) << name;
  }
  // Without this the loop would also pass when it found no part to compare.
  EXPECT_GT(charts, 0u);
  // Comparing with an empty list, not just testing for emptiness, prints the faults found when the
  // check fails.
  for (const auto& path : {features, big, edited, result, book, prefixed}) EXPECT_EQ(test::package_faults(path), std::vector<std::string>{});

  // Run 2: every workbook converts to PDF.
  const auto pdf_dir = dir / "pdf";
  std::filesystem::create_directories(pdf_dir);
  // This run adds the edited workbook, which LibreOffice wrote and we changed, so it must open
  // there a second time.
  ASSERT_TRUE(test::soffice_convert("pdf", {features, big, edited, result, book, prefixed}, pdf_dir, dir / "profile2"));
  for (const char* name : {"features.pdf", "big.pdf", "edited.pdf", "result.pdf", "book.pdf", "prefixed.pdf"}) {
    ASSERT_TRUE(std::filesystem::exists(pdf_dir / name)) << name;
    // The size floor catches an empty or stub output; the content of the pages is not examined.
    EXPECT_GT(std::filesystem::file_size(pdf_dir / name), 1000u) << name;
  }
  // The edited file must also read back here with both the replaced sheet and the untouched chart
  // of its neighbour.
  auto wb = Workbook::open(edited);
  EXPECT_EQ(wb.sheet("Формулы").value({1, 1}), CellValue{std::string("Заменён")});
  EXPECT_EQ(wb.sheet("Данные").chart_count(), 1u);
}

}  // namespace
}  // namespace velto::xlsx
