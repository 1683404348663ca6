// The values saved beside our formulas are those LibreOffice computes: the sheet it shows without
// recalculating is the sheet it shows after recalculating, and the numbers it stores match ours.

#include <gtest/gtest.h>

#include <cmath>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "soffice.h"
#include "support/temp_dir.h"

namespace velto::xlsx {
namespace {

// Entry n is written to row n + 1 of column A. The order matters, because the last two entries
// refer to the results of the first four: those of rows 1 to 3 are 5, -4 and 1, so SUM(A1:A3)-A2
// is 2 + 4 = 6.
constexpr const char* kFormulas[] = {
    "Данные!A1+Данные!A2",
    "Данные!A1-Данные!A2*2",
    "-Данные!A1+Данные!A2",
    "(Данные!A1+Данные!A2)*2/7",
    "Данные!A2^2",
    "-Данные!A1^2",
    "2^3^2",
    "Данные!B2+Данные!B3-Данные!B4",
    "SUM(Данные!A1:A3,Данные!B1:B5)",
    "AVERAGE(Данные!A1:A3)",
    "MIN(Данные!A1:B1)",
    "MAX(Данные!A1:B1,7)",
    "ABS(Данные!B1)",
    "Данные!A4+1",
    "Данные!A6+1",
    "Данные!A3+1",
    "Данные!A1/0",
    "\"№\"&Данные!A1&\" кВ\"",
    "Данные!Z99",
    "1/3",
    "Данные!B5*3-370370.367",
    "SUM(A1:A3)-A2",
    "A1+A2+A3+A4",
};

TEST(FormulaValuesInLibreOffice, ShownWithoutRecalculatingAsAfterIt) {
  if (!test::soffice_available()) GTEST_SKIP() << "LibreOffice missing";
  velto::test::TempDir dir;
  const auto book = dir / "formulas.xlsx";
  {
    auto wb = Workbook::create();
    // Added first because the CSV conversion below exports the first sheet.
    auto& ws = wb.add_sheet("Формулы");
    auto& data = wb.add_sheet("Данные");
    data.set_value({1, 1}, 2.0);
    data.set_value({2, 1}, std::int64_t{3});
    data.set_value({3, 1}, std::string("текст"));
    data.set_value({4, 1}, true);
    // Text, not a number: Данные!A6+1 depends on its conversion.
    data.set_value({6, 1}, std::string("12"));
    data.set_value({1, 2}, -4.5);
    data.set_value({2, 2}, 0.1);
    data.set_value({3, 2}, 0.2);
    data.set_value({4, 2}, 0.3);
    data.set_value({5, 2}, 123456.789);
    std::uint32_t row = 1;
    for (const char* formula : kFormulas) ws.set_formula({row++, 1}, formula);
    wb.save(book);
  }
  std::vector<CellValue> ours;
  {
    auto wb = Workbook::open(book);
    for (std::uint32_t row = 1; row <= std::size(kFormulas); ++row) {
      ours.push_back(wb.sheet("Формулы").value({row, 1}));
      // An empty value would leave nothing to compare with LibreOffice below.
      EXPECT_FALSE(is_empty(ours.back())) << kFormulas[row - 1];
    }
  }

  // The two profiles differ only in the recalculation setting, so a difference between the CSV
  // files can come only from the values stored in the workbook.
  test::write_recalculation_profile(dir / "never", false);
  test::write_recalculation_profile(dir / "always", true);
  const std::string csv = "csv:Text - txt - csv (StarCalc):44,34,76";  // UTF-8
  ASSERT_TRUE(test::soffice_convert(csv, {book}, dir / "shown", dir / "never"));
  ASSERT_TRUE(test::soffice_convert(csv, {book}, dir / "computed", dir / "always"));
  ASSERT_TRUE(test::soffice_convert("xlsx", {book}, dir / "saved", dir / "always"));
  const std::string shown = velto::test::read_file(dir / "shown" / "formulas.csv");
  EXPECT_EQ(shown, velto::test::read_file(dir / "computed" / "formulas.csv"));
  // Two equally empty exports would pass the comparison above, so one known result must be
  // present.
  EXPECT_NE(shown.find("№2 кВ"), std::string::npos) << shown;

  auto saved = Workbook::open(dir / "saved" / "formulas.xlsx");
  for (std::uint32_t row = 1; row <= std::size(kFormulas); ++row) {
    const CellValue theirs = saved.sheet("Формулы").value({row, 1});
    const CellValue& mine = ours[row - 1];
    const auto* a = std::get_if<double>(&mine);
    const auto* i = std::get_if<std::int64_t>(&theirs);
    const auto* b = std::get_if<double>(&theirs);
    // Numbers compare by value, since a whole result may come back as an integer. The tolerance is
    // strict enough for Данные!B5*3-370370.367: a rounding trace of about 5.8e-11 left on one side
    // only would fail. Everything else must match exactly, kind included.
    if (a && (i || b)) {
      const double other = i ? static_cast<double>(*i) : *b;
      EXPECT_NEAR(*a, other, 1e-12 * std::max(1.0, std::abs(other))) << kFormulas[row - 1];
    } else {
      EXPECT_EQ(mine, theirs) << kFormulas[row - 1];
    }
  }
}

}  // namespace
}  // namespace velto::xlsx
