/*
 * Writes balance workbooks and opens them again to check sheets, cell texts, number formats,
 * merges and charts. worked_example() prepares the content by writing reference input files,
 * parsing them and calculating the balance, and the tests then write it as it is or after changing
 * some members. Cells are read through the workbook classes, while chart details are looked up in
 * the raw XML inside the archive. The model sheet is added by a separate call, which works on a
 * finished workbook or makes a new one.
 */
#include "domain/calc/bm/balance_power_writer.h"

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "core/text/number_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/zip_archive.h"
#include "domain/calc/bm/balance_power_sipr_charts.h"
#include "domain/calc/bm/balance_power_sipr_data_sheet.h"
#include "domain/calc/bm/parsers.h"
#include "support/bm_reference_workbooks.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/test_artifacts.h"

namespace velto::test {
namespace {

using xlsx::CellValue;

// The balance of the worked example as the panel task writes it.
struct Example {
  bm::BalancePowerSiprData sipr;
  bm::BalancePowerWorkbook content;
};

// Writes the input files to data_co first, because the parsers read them from there. front() needs
// at least one entry for the example system group, and at(1) needs a second entry in the SIPR file
// and throws without it.
Example worked_example(const std::filesystem::path& data_co) {
  write_bm_worked_example(data_co);
  Example out;
  out.sipr = bm::parse_balance_power_sipr(data_co / BM_SIPR_FILE);
  const bm::CoeffDataBlock block = bm::parse_power_coefficients(data_co / velto::text::to_path(BM_COEFFICIENTS_FILE))
                                       .get_entries_for_oes(BM_EXAMPLE_OES)
                                       .front();
  const bm::CoeffAndTempEntry ct =
      bm::parse_coeff_and_temp(data_co / velto::text::to_path(BM_COEFF_AND_TEMP_FILE)).get_entries_for_oes(BM_EXAMPLE_OES).front();
  // This refers into out.sipr.entries, so that list must not change while the content below is
  // filled from it.
  const bm::BalancePowerEntry& entry = out.sipr.entries.at(1);
  out.content.year_columns = out.sipr.year_columns;
  out.content.rows = bm::calculate_balance_power(block, ct, entry);
  out.content.bp_name = entry.name;
  out.content.coeff_summary = bm::coeff_summary(block, ct);
  out.content.chain_descriptions = bm::get_chain_descriptions(ct);
  out.content.energy_consumption = entry.energy_consumption;
  out.content.sipr_entry = entry;
  out.content.sipr_source_path = data_co / BM_SIPR_FILE;
  return out;
}

// A part that is not in the archive gives an empty string, so a search in the result fails in the
// calling test instead of throwing here.
std::string zip_part(const std::filesystem::path& path, const char* name) {
  xlsx::ZipReader zip = xlsx::ZipReader::open_file(path, {});
  const auto index = zip.find(name);
  return index ? zip.read(*index) : std::string();
}

// Numbers come out with two decimals whatever the cell format is, and other values as their
// display text. That lets one string comparison serve both kinds: 1000.0 reads as "1000.00".
std::string shown(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) {
  const CellValue value = ws.value(row, col);
  if (const auto* d = std::get_if<double>(&value)) return text::format_fixed(*d, 2);
  return xlsx::to_display_text(value);
}

TEST(BmWorkbook, WorkedExampleWritesTheSheetsInOrderWithTheBalanceRows) {
  TempDir dir;
  const Example example = worked_example(dir / "data_co");
  const auto path = dir / "run" / "Баланс мощности.xlsx";
  bm::write_balance_power_xlsx(path, example.content);
  // The model sheet goes into the workbook written just above, so it comes last in the list of
  // sheets.
  bm::add_balance_power_rm_sheet(path, {"2025 г."}, {{"Зимний максимум (tхз)", {812.345}}});
  xlsx::Workbook wb = xlsx::Workbook::open(path);
  EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Баланс мощности СИПР", "Баланс ЭЭ", "Данные СИПР",
                                                        "Диаграмма СИПР", "Баланс мощности РМ"}));
  const xlsx::Worksheet& ws = wb.sheet("Баланс мощности СИПР");
  EXPECT_EQ(shown(ws, 1, 1), "Пример. Баланс мощности для характерных режимов на 2025-2031 гг., МВт");
  EXPECT_EQ(shown(ws, 2, 2), "2025 г.");
  EXPECT_EQ(shown(ws, 3, 2), "1000.00");
  // Column 8 holds 2031: 2025 stands in column 2 and six more years follow. The seven values
  // belong to rows 4 to 10, under the consumption in row 3.
  const char* expected[] = {"860.02", "516.01", "922.38", "553.43", "822.96", "452.63", "873.85"};
  for (std::uint32_t r = 4; r <= 10; ++r) {
    EXPECT_EQ(shown(ws, r, 8), expected[r - 4]) << r;
    EXPECT_EQ(ws.style({r, 8}).number_format, "#,##0.00");
  }
  EXPECT_EQ(shown(ws, 11, 1), "Установленная мощность электростанций");
  EXPECT_EQ(shown(ws, 11, 2), "1500.00");
  EXPECT_TRUE(xlsx::is_empty(ws.value(12, 1)));
  EXPECT_EQ(shown(ws, 13, 1), "C (зим. мин/макс)");
  // Coefficients keep four decimals, where the power cells above have two.
  EXPECT_EQ(ws.style({13, 2}).number_format, "#,##0.0000");
  // Summary of 8 rows (C, D, J, three ranges, P, V), one empty row, the nine lines.
  EXPECT_EQ(shown(ws, 22, 1), "Потребление по СИПР — исходные данные (AL -15.6°C).");
  // The nine lines start in row 22, so the last of them is in row 22 + 8 = 30.
  EXPECT_EQ(shown(ws, 30, 1), "Установленная мощность — из СИПР.");
  EXPECT_EQ(ws.column_width(1), 45);
  // The title spans the label column and the seven year columns, A to H.
  EXPECT_EQ(ws.merged_ranges().front().to_string(), "A1:H1");

  // The copy keeps headings, merges and widths; the entity sits right under the headings.
  const xlsx::Worksheet& data = wb.sheet("Данные СИПР");
  EXPECT_EQ(shown(data, 2, 6), "Прогноз");
  EXPECT_EQ(shown(data, 4, 1), "Пример");
  EXPECT_EQ(shown(data, 5, 6), "1000.00");
  EXPECT_EQ(data.column_width(2), 40);
  std::vector<std::string> merges;
  for (const auto& merged : data.merged_ranges()) merges.push_back(merged.to_string());
  // D and E are the two fact years, F to L the seven forecast years, and A4:A6 joins the entity
  // name over its three rows. The comparison depends on the order of the merges too.
  EXPECT_EQ(merges, (std::vector<std::string>{"D2:E2", "F2:L2", "A4:A6"}));

  // Maximum 1000 against installed about 1530: split, and the energy chart.
  EXPECT_EQ(wb.sheet("Диаграмма СИПР").chart_count(), 3u);
  EXPECT_EQ(shown(wb.sheet("Баланс мощности РМ"), 2, 2), "812.35");
  // Kept for a look through a spreadsheet program.
  velto::test::keep_artifact(path, "bm_balance_power.xlsx");
}

TEST(BmWorkbook, ChartXmlCarriesTheStyledSeries) {
  TempDir dir;
  const Example example = worked_example(dir / "data_co");
  const auto path = dir / "Баланс мощности.xlsx";
  bm::write_balance_power_xlsx(path, example.content);
  xlsx::Workbook wb = xlsx::Workbook::open(path);
  const xlsx::Worksheet& charts = wb.sheet("Диаграмма СИПР");
  // Fact over 2023 and 2024: the last fact year starts the forecast line too.
  EXPECT_EQ(shown(charts, 1, 2), "Максимум потребления (Факт)");
  EXPECT_EQ(shown(charts, 3, 2), "980.00");
  EXPECT_EQ(shown(charts, 3, 3), "980.00");
  EXPECT_TRUE(xlsx::is_empty(charts.value(4, 2)));
  // The fragments below are compared as exact text, so the order of attributes and neighbouring
  // elements in the chart XML counts as well as the values.
  const std::string chart = zip_part(path, "xl/charts/chart1.xml");
  for (const char* part : {"<c:style val=\"10\"/>", "Максимум потребления мощности, МВт", "<a:srgbClr val=\"6B4E9B\"/>",
                           "<a:prstDash val=\"dash\"/>", "<c:symbol val=\"circle\"/><c:size val=\"7\"/>",
                           "<a:ln w=\"25000\">", "<c:smooth val=\"1\"/>", "<c:showVal val=\"1\"/>",
                           "<c:dLblPos val=\"t\"/>", "<c:legendPos val=\"b\"/><c:overlay val=\"1\"/>",
                           "formatCode=\"#,##0\" sourceLinked=\"0\"", "<c:tickLblPos val=\"low\"/>",
                           "<a:ln w=\"6350\"><a:solidFill><a:srgbClr val=\"BFBFBF\"/>"})
    EXPECT_NE(chart.find(part), std::string::npos) << part;
  // The energy chart comes third, after the two power charts, and its numbers carry one decimal
  // instead of none.
  const std::string energy = zip_part(path, "xl/charts/chart3.xml");
  EXPECT_NE(energy.find("formatCode=\"#,##0.0\""), std::string::npos);
}

TEST(BmWorkbook, RebuiltSipRSheetWhenTheSourceIsMissingAndPlainCharts) {
  TempDir dir;
  Example example = worked_example(dir / "data_co");
  // Nothing is ever written to this path, so the data sheet has to be built from sipr_entry
  // instead of being copied.
  const auto sipr = dir / text::to_path("Нет СИПР.xlsx");
  example.content.sipr_source_path = sipr;
  // The balance is cut to one year, and the value lists below get one item each to match it. The
  // year has no "г." here, yet the title must read "на 2025 г." and show no range.
  example.content.year_columns = {"2025"};
  example.content.rows = {{"Ряд", {std::nullopt}}};
  example.content.coeff_summary = {{"C (зим. мин/макс)", std::nullopt}, {"kt", 0.123456}};
  example.content.sipr_entry->energy_consumption = {std::nullopt};
  example.content.sipr_entry->max_power_consumption = {1000.0};
  example.content.sipr_entry->installed_capacity = {1200.0};
  const auto path = dir / "Баланс мощности.xlsx";
  // The capture has to exist before the write call, which is what logs the missing file.
  test::LogCapture log;
  bm::write_balance_power_xlsx(path, example.content);
  // The missing source is named as the user wrote it, Cyrillic letters too.
  EXPECT_TRUE(log.contains("БМ: файл СИПР не найден по пути «" + text::path_text(sipr) + "»")) << log.text();
  xlsx::Workbook wb = xlsx::Workbook::open(path);
  const xlsx::Worksheet& ws = wb.sheet("Баланс мощности СИПР");
  EXPECT_EQ(shown(ws, 1, 1), "Пример. Баланс мощности для характерных режимов на 2025 г., МВт");
  // An empty balance value is shown as a hyphen, but an empty coefficient two rows below as a long
  // dash.
  EXPECT_EQ(shown(ws, 3, 2), "-");
  EXPECT_EQ(shown(ws, 5, 2), "—");
  // shown() would cut a number to two decimals, so the display text is used to see 0.123456
  // rounded to 0.1235.
  EXPECT_EQ(xlsx::to_display_text(ws.value(6, 2)), "0.1235");
  const xlsx::Worksheet& data = wb.sheet("Данные СИПР");
  EXPECT_EQ(shown(data, 1, 1), "Пример");
  EXPECT_EQ(shown(data, 4, 1), "Максимум потребления мощности (МВт)");
  // 1000 against 1200 differ by a sixth: one chart, no energy chart.
  const xlsx::Worksheet& charts = wb.sheet("Диаграмма СИПР");
  EXPECT_EQ(shown(charts, 1, 2), "Максимум потребления мощности, МВт");
  EXPECT_EQ(charts.chart_count(), 1u);
}

TEST(BmWorkbook, ModelSheetTwiceStaysOneLastSheetAndMakesTheWorkbookAlone) {
  TempDir dir;
  const auto path = dir / "новая" / "Баланс мощности.xlsx";
  // Neither the folder nor the workbook exists yet, so this call has to make both. The second call
  // must replace the sheet, not add another one beside it.
  bm::add_balance_power_rm_sheet(path, {"2026 г."}, {{"А", {1.0}}});
  bm::add_balance_power_rm_sheet(path, {"2026 г.", "2030 г."}, {{"А", {1.0, 2.0}}});
  xlsx::Workbook wb = xlsx::Workbook::open(path);
  EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Баланс мощности РМ"}));
  // The third column exists only in the second call, which shows that its content is the one kept.
  EXPECT_EQ(shown(wb.sheet("Баланс мощности РМ"), 1, 3), "2030 г.");
}

TEST(BmWorkbook, SplitTest) {
  // The gap of 500 is a third of the installed 1500 and splits the charts, while 200 of 1200 is a
  // sixth and does not. A missing or zero installed value splits them as well.
  EXPECT_TRUE(bm::split_power_charts({1000.0, 1000.0}, {1500.0, 1500.0}));
  EXPECT_FALSE(bm::split_power_charts({1000.0}, {1200.0}));
  EXPECT_TRUE(bm::split_power_charts({1000.0}, {std::nullopt}));
  EXPECT_TRUE(bm::split_power_charts({1000.0}, {0.0}));
}

}  // namespace
}  // namespace velto::test
