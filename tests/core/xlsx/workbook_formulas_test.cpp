// Formulas set by the program are saved with their computed values, in dependency order and across
// sheets; those the evaluator does not know are saved without one and logged once.

#include <gtest/gtest.h>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/zip_archive.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::xlsx {
namespace {

std::string part_xml(const std::filesystem::path& path, const std::string& part) {
  ZipReader zip = ZipReader::open_file(path, ReadLimits{});
  const auto index = zip.find(part);
  return index ? zip.read(*index) : std::string();
}

TEST(WorkbookFormulas, SavedWithTheirValuesInDependencyOrder) {
  velto::test::TempDir dir;
  const auto path = dir / "formulas.xlsx";
  velto::test::LogCapture log;
  {
    auto wb = Workbook::create();
    auto& data = wb.add_sheet("Исходные данные");
    data.set_value({2, 2}, 4.5);
    data.set_value({3, 2}, std::int64_t{10});
    data.set_value({4, 2}, std::string("нет"));
    auto& ws = wb.add_sheet("Итог");
    // Each formula reads the one below it: the values come in the order of dependencies, not of rows.
    ws.set_formula({1, 1}, "A2+1");
    ws.set_formula({2, 1}, "=A3*2");
    ws.set_formula({3, 1}, "'Исходные данные'!B2+SUM('Исходные данные'!B2:B4)");
    ws.set_formula({4, 1}, "\"Итого: \"&'Исходные данные'!B3");
    ws.set_formula({5, 1}, "A1/'Исходные данные'!B9");
    ws.set_formula({6, 1}, "IF(A1>0,1,0)");  // unknown: no value
    ws.set_formula({7, 1}, "A6+1");          // reads a formula without a value
    ws.set_formula({8, 1}, "A9");            // a circle
    ws.set_formula({9, 1}, "A8");
    ws.set_formula({10, 1}, "'Исходные данные'!B4&\"\"");
    wb.save(path);
  }
  const std::string warnings = log.text();
  EXPECT_NE(warnings.find("Формул без вычисленного значения: 4 (первая — Итог!A6: =IF(A1>0,1,0))"), std::string::npos)
      << warnings;
  auto wb = Workbook::open(path);
  auto& ws = wb.sheet("Итог");
  EXPECT_EQ(ws.value({1, 1}), CellValue{39.0});
  EXPECT_EQ(ws.value({2, 1}), CellValue{38.0});
  EXPECT_EQ(ws.value({3, 1}), CellValue{19.0});  // the text of B4 stays out of the sum
  EXPECT_EQ(ws.value({4, 1}), CellValue{std::string("Итого: 10")});
  EXPECT_EQ(ws.value({5, 1}), CellValue{std::string("#DIV/0!")});
  for (const std::uint32_t row : {6u, 7u, 8u, 9u}) EXPECT_TRUE(is_empty(ws.value({row, 1}))) << row;
  EXPECT_EQ(ws.value({10, 1}), CellValue{std::string("нет")});
  EXPECT_EQ(ws.formula({1, 1}), "A2+1");
  const std::string xml = part_xml(path, "xl/worksheets/sheet2.xml");
  EXPECT_NE(xml.find("<c r=\"A1\"><f>A2+1</f><v>39.0</v></c>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<c r=\"A4\" t=\"str\"><f>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<c r=\"A5\" t=\"e\"><f>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<c r=\"A6\"><f>IF(A1&gt;0,1,0)</f></c>"), std::string::npos) << xml;
}

TEST(WorkbookFormulas, EverySaveComputesAnewAndFormulasReadFromAFileKeepTheirValues) {
  velto::test::TempDir dir;
  const auto path = dir / "again.xlsx";
  {
    auto wb = Workbook::create();
    auto& ws = wb.add_sheet("Лист1");
    ws.set_value({1, 1}, 2.0);
    ws.set_formula({2, 1}, "A1*10");
    ws.set_formula({3, 1}, "ROUND(A1/3,2)");  // unknown: saved without a value
    wb.save(path);
    ws.set_value({1, 1}, 3.0);
    wb.save(path);
    EXPECT_EQ(ws.value({2, 1}), CellValue{30.0});
  }
  {
    auto wb = Workbook::open(path);
    auto& ws = wb.sheet("Лист1");
    EXPECT_EQ(ws.value({2, 1}), CellValue{30.0});
    // A formula read from the file counts with the value stored for it, or leaves the reader unknown.
    ws.set_formula({4, 1}, "A2+1");
    ws.set_formula({5, 1}, "A3+1");
    wb.save(path);
  }
  auto wb = Workbook::open(path);
  EXPECT_EQ(wb.sheet("Лист1").value({4, 1}), CellValue{31.0});
  EXPECT_TRUE(is_empty(wb.sheet("Лист1").value({5, 1})));
}

}  // namespace
}  // namespace velto::xlsx
