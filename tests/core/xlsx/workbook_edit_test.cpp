// Editing a workbook that exists: what the edit does not touch is saved byte for byte, sheets can be
// added, replaced, moved and hidden, and the package stays sound.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/error/error.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "package_check.h"
#include "sample_workbooks.h"
#include "support/temp_dir.h"

namespace velto::xlsx {
namespace {

// Part names that belong to the sheet "Первый" in the package written by make_workbook_with_chart.
std::vector<std::string> first_sheet_parts() {
  return {"xl/worksheets/sheet1.xml", "xl/worksheets/_rels/sheet1.xml.rels", "xl/charts/chart1.xml",
          "xl/drawings/drawing1.xml", "xl/drawings/_rels/drawing1.xml.rels", "xl/comments1.xml",
          "xl/drawings/vmlDrawing1.vml"};
}

TEST(WorkbookEdit, UntouchedPartsStayByteForByte) {
  velto::test::TempDir dir;
  const auto path = dir / "book.xlsx";
  test::make_workbook_with_chart(path);
  const auto before = test::read_parts(path);
  {
    auto wb = Workbook::open(path);
    wb.sheet("Данные").set_value({3, 1}, std::string("Новая строка"));
    wb.add_sheet("Вставка", 0).set_value({1, 1}, std::string("Час 1"));
    wb.save(dir / "edited.xlsx");
  }
  const auto after = test::read_parts(dir / "edited.xlsx");
  for (const auto& part : first_sheet_parts()) {
    ASSERT_TRUE(after.count(part)) << part;
    EXPECT_EQ(after.at(part), before.at(part)) << part;
  }
  EXPECT_EQ(after.at(test::kCustomPart), test::kCustomBytes);
  EXPECT_EQ(after.at("xl/theme/theme1.xml"), before.at("xl/theme/theme1.xml"));
  // The calculation chain would be stale after the edit: it is dropped with its content type.
  EXPECT_FALSE(after.count("xl/calcChain.xml"));
  EXPECT_EQ(after.at("[Content_Types].xml").find("calcChain"), std::string::npos);
  EXPECT_EQ(test::package_faults(dir / "edited.xlsx"), std::vector<std::string>{});

  auto wb = Workbook::open(dir / "edited.xlsx");
  EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Вставка", "Первый", "Данные"}));
  // Shared strings of the untouched sheet keep their indices.
  EXPECT_EQ(wb.sheet("Первый").value({3, 1}), CellValue{std::string("Час 3")});
  EXPECT_EQ(wb.sheet("Данные").value({3, 1}), CellValue{std::string("Новая строка")});
  // The print area stays with its sheet although the sheet moved.
  EXPECT_EQ(wb.sheet("Данные").print_area(), CellRangeRef::parse("A1:A2"));
  EXPECT_FALSE(wb.sheet("Вставка").print_area().has_value());
}

TEST(WorkbookEdit, ReplacingASheetKeepsItsPlaceAndOtherSheetsCharts) {
  velto::test::TempDir dir;
  const auto path = dir / "book.xlsx";
  test::make_workbook_with_chart(path);
  const auto before = test::read_parts(path);
  {
    auto wb = Workbook::open(path);
    wb.set_sheet_state("Данные", SheetState::hidden);
    auto& fresh = wb.replace_sheet("Данные");
    fresh.set_value({1, 1}, std::string("Заново"));
    wb.save(dir / "replaced.xlsx");
  }
  auto after = test::read_parts(dir / "replaced.xlsx");
  EXPECT_EQ(after.at("xl/charts/chart1.xml"), before.at("xl/charts/chart1.xml"));
  EXPECT_EQ(after.at("xl/drawings/drawing1.xml"), before.at("xl/drawings/drawing1.xml"));
  // The table of the replaced sheet went with it.
  for (const auto& [name, bytes] : after) EXPECT_EQ(name.find("xl/tables/"), std::string::npos) << name;
  EXPECT_EQ(test::package_faults(dir / "replaced.xlsx"), std::vector<std::string>{});
  {
    auto wb = Workbook::open(dir / "replaced.xlsx");
    EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Первый", "Данные"}));
    EXPECT_EQ(wb.sheet_state("Данные"), SheetState::hidden);
    EXPECT_EQ(wb.sheet("Данные").value({1, 1}), CellValue{std::string("Заново")});
    EXPECT_FALSE(wb.sheet("Данные").has_cell({2, 1}));
    EXPECT_EQ(wb.sheet("Первый").chart_count(), 1u);
    EXPECT_EQ(wb.sheet("Первый").comment({1, 1}), "Комментарий");
    // Replacing the sheet that has the chart drops the chart and everything it owned.
    wb.replace_sheet("Первый");
    wb.set_sheet_state("Данные", SheetState::visible);
    wb.save(dir / "replaced2.xlsx");
  }
  after = test::read_parts(dir / "replaced2.xlsx");
  for (const auto& [name, bytes] : after) {
    EXPECT_EQ(name.find("xl/charts/"), std::string::npos) << name;
    EXPECT_EQ(name.find("comments"), std::string::npos) << name;
  }
  EXPECT_EQ(after.at(test::kCustomPart), test::kCustomBytes);
  EXPECT_EQ(test::package_faults(dir / "replaced2.xlsx"), std::vector<std::string>{});
}

TEST(WorkbookEdit, SheetsMoveAndHideWithOneVisibleSheetKept) {
  velto::test::TempDir dir;
  const auto path = dir / "book.xlsx";
  test::make_workbook_with_chart(path);
  auto wb = Workbook::open(path);
  wb.set_active_sheet(1);
  wb.move_sheet("Данные", 0);
  EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Данные", "Первый"}));
  wb.set_sheet_state("Данные", SheetState::hidden);
  EXPECT_THROW(wb.set_sheet_state("Первый", SheetState::hidden), ValueError);
  EXPECT_THROW(wb.sheet("Нет такого"), KeyError);
  wb.save(dir / "moved.xlsx");
  auto back = Workbook::open(dir / "moved.xlsx");
  EXPECT_EQ(back.sheet_names(), (std::vector<std::string>{"Данные", "Первый"}));
  EXPECT_EQ(back.sheet_state("Данные"), SheetState::hidden);
  // The hidden sheet was active: the visible one takes its place.
  EXPECT_EQ(back.active_sheet(), 1u);
  EXPECT_EQ(back.sheet("Данные").print_area(), CellRangeRef::parse("A1:A2"));
  EXPECT_EQ(back.sheet("Данные").tables().size(), 1u);
}

TEST(WorkbookEdit, PrefixedPackagesOfOtherProducersReadAndEdit) {
  velto::test::TempDir dir;
  const auto path = dir / "prefixed.xlsx";
  test::write_zip(path, test::prefixed_package());
  {
    auto wb = Workbook::open(path);
    auto& ws = wb.sheet("Sheet1");
    EXPECT_EQ(ws.value({1, 1}), CellValue{std::string("Первая")});
    EXPECT_EQ(ws.value({1, 2}), CellValue{15.0});
    EXPECT_EQ(ws.value({4, 1}), CellValue{std::int64_t{6}});
    EXPECT_EQ(ws.formula({4, 1}), "");
    // Overwriting the master of a shared formula leaves its dependants with their values only.
    ws.set_value({3, 1}, std::int64_t{40});
    ws.set_value({5, 1}, std::string("Добавлено"));
    ws.freeze_panes(CellRef{2, 1});
    ws.set_style({5, 1}, Style{.font = Font{.name = std::string("Times New Roman")}});
    wb.save(dir / "out.xlsx");
  }
  EXPECT_EQ(test::package_faults(dir / "out.xlsx"), std::vector<std::string>{});
  const auto parts = test::read_parts(dir / "out.xlsx");
  pugi::xml_document sheet;
  ASSERT_TRUE(sheet.load_string(parts.at("xl/worksheets/sheet1.xml").c_str()));
  for (auto node : sheet.select_nodes("//*"))
    EXPECT_EQ(std::string(node.node().name()).substr(0, 2), "x:") << node.node().name();

  auto wb = Workbook::open(dir / "out.xlsx");
  auto& ws = wb.sheet("Sheet1");
  EXPECT_EQ(ws.value({3, 1}), CellValue{std::int64_t{40}});
  EXPECT_FALSE(ws.formula({4, 1}).has_value());
  EXPECT_EQ(ws.value({4, 1}), CellValue{std::int64_t{6}});
  EXPECT_EQ(ws.value({5, 1}), CellValue{std::string("Добавлено")});
  EXPECT_EQ(ws.style({5, 1}).font.name, "Times New Roman");
  EXPECT_EQ(ws.frozen_panes(), (CellRef{2, 1}));
}

}  // namespace
}  // namespace velto::xlsx
