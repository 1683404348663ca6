// A workbook written by the package layer reads back equal, and its package is sound.

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

#include "core/error/error.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "package_check.h"
#include "sample_workbooks.h"
#include "support/temp_dir.h"

namespace velto::xlsx {
namespace {

// Writes one workbook for the whole suite, and the tests only open and read it, so they can run in
// any order. A test that saved to path() would change what the others see.
class FeatureWorkbook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directory must exist before the next line, because path() dereferences dir_.
    dir_ = new velto::test::TempDir("velto-xlsx");
    test::write_feature_workbook(path());
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::filesystem::path path() { return *dir_ / "features.xlsx"; }
  static velto::test::TempDir* dir_;
};
// Null until SetUpTestSuite runs. A plain pointer ties the directory's life to the suite hooks
// rather than to static initialisation and program exit.
velto::test::TempDir* FeatureWorkbook::dir_ = nullptr;

// Compared with an empty list instead of testing empty(), so that a failure prints the faults
// themselves.
TEST_F(FeatureWorkbook, PackageIsSound) { EXPECT_EQ(test::package_faults(path()), std::vector<std::string>{}); }

TEST_F(FeatureWorkbook, ValuesReadBackWithTheirKinds) {
  auto wb = Workbook::open(path());
  EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Данные", "Второй", "Формулы"}));
  // Each cell is compared as a CellValue, so the kind has to match as well as the number: an
  // integer that came back as a real would fail.
  for (const auto& c : test::feature_workbook_values())
    EXPECT_EQ(wb.sheet(c.sheet).value(c.cell), c.value) << c.sheet << "!" << c.cell.to_string();
  auto& formulas = wb.sheet("Формулы");
  // A2 holds 3, as the data-only test below shows, so the value 7 comes from 2 * 3 + 1.
  EXPECT_EQ(formulas.formula({3, 1}), "A1*A2+1");
  // Computed when saved, for readers that do not recalculate.
  EXPECT_EQ(formulas.value({3, 1}), CellValue{7.0});
  EXPECT_EQ(wb.sheet_state("Второй"), SheetState::hidden);
  EXPECT_EQ(wb.active_sheet(), 0u);
}

TEST_F(FeatureWorkbook, FormatsAndLayoutReadBack) {
  auto wb = Workbook::open(path());
  auto& ws = wb.sheet("Данные");
  const Style header = ws.style({1, 3});
  EXPECT_EQ(header.font.name, "Times New Roman");
  // A font can name a face and leave its size unset; the reader must keep that apart from a
  // default size.
  EXPECT_FALSE(header.font.size.has_value());
  EXPECT_TRUE(header.font.bold);
  EXPECT_EQ(header.fill, Fill::solid("FFC000"));
  EXPECT_EQ(header.border, Border::all("thin"));
  EXPECT_EQ(header.alignment.horizontal, "center");
  EXPECT_TRUE(header.alignment.wrap_text);
  EXPECT_EQ(ws.style({5, 3}).number_format, "0.000");
  EXPECT_FALSE(ws.style({5, 2}).font.bold);
  EXPECT_EQ(ws.style({5, 4}).number_format, "yyyy-mm-dd");

  EXPECT_EQ(ws.column_width(1), 22.5);
  EXPECT_EQ(ws.column_width(4), 19.0);
  // A column without a width of its own gives no value, not the default width.
  EXPECT_FALSE(ws.column_width(2).has_value());
  EXPECT_TRUE(ws.column_hidden(6));
  EXPECT_FALSE(ws.column_hidden(5));
  EXPECT_EQ(ws.row_height(1), 31.5);
  EXPECT_EQ(ws.merged_ranges(), (std::vector<CellRangeRef>{CellRangeRef::parse("A14:C15")}));
  EXPECT_TRUE(ws.is_merge_covered({15, 2}));
  // A14 is the top left cell of the merge and keeps its own content, so it does not count as
  // covered; B15 does.
  EXPECT_FALSE(ws.is_merge_covered({14, 1}));
  EXPECT_EQ(ws.frozen_panes(), (CellRef{2, 2}));
  EXPECT_EQ(ws.max_row(), 15u);
  // The hidden column 6 does not widen the used area, which ends at column E.
  EXPECT_EQ(ws.max_col(), 5u);
}

TEST_F(FeatureWorkbook, SheetFeaturesReadBack) {
  auto wb = Workbook::open(path());
  auto& ws = wb.sheet("Данные");
  const auto tables = ws.tables();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].name, "Данные_узлов");
  EXPECT_EQ(tables[0].range.to_string(), "A1:E11");
  EXPECT_EQ(tables[0].style_name, "TableStyleMedium9");
  const auto scales = ws.color_scales();
  ASSERT_EQ(scales.size(), 1u);
  // The scale covers the ten rows under the table's title row, C2 to C11.
  EXPECT_EQ(scales[0].ranges, "C2:C11");
  EXPECT_EQ(scales[0].scale.lower.kind, ColorScalePoint::Kind::number);
  EXPECT_EQ(scales[0].scale.lower.value, 1.0);
  EXPECT_EQ(scales[0].scale.upper.kind, ColorScalePoint::Kind::max);
  // Eight digits: the alpha byte FF comes first, then the colour F06292.
  EXPECT_EQ(scales[0].scale.upper.rgb, "FFF06292");
  EXPECT_EQ(ws.comment({1, 2}), "Номинальное напряжение");
  EXPECT_FALSE(ws.comment({1, 1}).has_value());
  EXPECT_EQ(ws.chart_count(), 1u);
  const PageSetup setup = ws.page_setup();
  EXPECT_EQ(setup.paper_size, 8);
  EXPECT_EQ(setup.orientation, PageOrientation::landscape);
  EXPECT_TRUE(setup.fit_to_page);
  EXPECT_EQ(setup.fit_width, 1);
  EXPECT_EQ(setup.fit_height, 0);
  EXPECT_EQ(ws.print_area(), CellRangeRef::parse("A1:E15"));
}

// With data_only the formula is gone from the cell on reading, while plain cells keep both value
// and kind, here an integer 3.
TEST_F(FeatureWorkbook, DataOnlyDropsFormulasAndSavesValues) {
  auto wb = Workbook::open(path(), {.data_only = true});
  EXPECT_FALSE(wb.sheet("Формулы").formula({3, 1}).has_value());
  EXPECT_EQ(wb.sheet("Формулы").value({2, 1}), CellValue{std::int64_t{3}});
}

TEST(Workbook, SheetNamesFollowSpreadsheetRules) {
  auto wb = Workbook::create();
  // Exactly 31 characters is the longest name accepted. The bad names below are one character too
  // long, empty, with a forbidden character, with a leading apostrophe, and last a repeat of this
  // name in capitals.
  wb.add_sheet(std::string(31, 'x'));
  for (const std::string& bad : {std::string(32, 'y'), std::string(""), std::string("a/b"), std::string("[x]"),
                                std::string("'q"), std::string("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX")})
    EXPECT_THROW(wb.add_sheet(bad), ValueError) << bad;
  wb.add_sheet("Лист");
  // Names are compared without regard to case, and for Cyrillic letters too, not just ASCII.
  EXPECT_THROW(wb.add_sheet("ЛИСТ"), ValueError);
}

TEST(Workbook, TableNamesAndIdsStayUniqueAcrossSheets) {
  velto::test::TempDir dir;
  auto wb = Workbook::create();
  for (const char* sheet : {"Лист 1", "Лист-1"}) {
    auto& ws = wb.add_sheet(sheet);
    ws.set_value({1, 1}, std::string("Имя"));
    ws.set_value({1, 2}, std::string("Имя"));
    ws.set_value({2, 1}, std::int64_t{1});
  }
  // The range is wider than the filled titles: A1 and B1 both hold "Имя" and C1 is empty, so two
  // of the three titles have to be made up.
  EXPECT_EQ(wb.sheet("Лист 1").add_table({"_Лист 1"s, CellRangeRef::parse("A1:C2")}), "_Лист_1");
  // "_Лист-1" is reduced to "_Лист_1", which the other sheet's table already has, so a number is
  // added. Table names share one space across the workbook.
  EXPECT_EQ(wb.sheet("Лист-1").add_table({"_Лист-1"s, CellRangeRef::parse("A1:B1")}), "_Лист_1_2");
  // B2:C3 meets the first table of this sheet only in B2, a cell of the row that was added under
  // its titles; the range A1:B1 as passed would not touch it.
  EXPECT_THROW(wb.sheet("Лист-1").add_table({"Другая", CellRangeRef::parse("B2:C3")}), ValueError);
  wb.save(dir / "t.xlsx");
  EXPECT_EQ(test::package_faults(dir / "t.xlsx"), std::vector<std::string>{});

  auto back = Workbook::open(dir / "t.xlsx");
  auto& first = back.sheet("Лист 1");
  // Repeated and empty titles become distinct texts in the title cells.
  EXPECT_EQ(first.value({1, 2}), CellValue{std::string("Имя2")});
  EXPECT_EQ(first.value({1, 3}), CellValue{std::string("Столбец3")});
  // A table of titles only gets a row under them.
  EXPECT_EQ(back.sheet("Лист-1").tables().at(0).range.to_string(), "A1:B2");
  // Tables added after reopening do not repeat names or ids of saved ones.
  first.add_table({"_Лист_1", CellRangeRef::parse("E1:F3")});
  // The name asked for above is already held by the table read from t.xlsx, and both tables go
  // into this one package.
  back.save(dir / "t2.xlsx");
  EXPECT_EQ(test::package_faults(dir / "t2.xlsx"), std::vector<std::string>{});
}

}  // namespace
}  // namespace velto::xlsx
