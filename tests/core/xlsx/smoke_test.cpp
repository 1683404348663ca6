/*
 * Round trip of one small sheet through save and open, with the package checked in between, to
 * show that text, integers, doubles and booleans keep their types.
 */
#include <gtest/gtest.h>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "package_check.h"
#include "support/temp_dir.h"

namespace velto::xlsx {
namespace {

TEST(XlsxSmoke, WritesAndReads) {
  velto::test::TempDir dir;
  auto path = dir / "a.xlsx";
  {
    auto wb = Workbook::create();
    auto& ws = wb.add_sheet("Лист1");
    ws.set_value(1, 1, std::string("Привет"));
    ws.set_value(1, 2, std::int64_t{5});
    // Same number as the integer beside it: std::get below throws if the reader returns the other
    // type.
    ws.set_value(1, 3, 5.0);
    ws.set_value(2, 1, true);
    wb.save(path);
  }
  EXPECT_TRUE(test::package_faults(path).empty());
  auto wb = Workbook::open(path);
  auto& ws = wb.sheet("Лист1");
  EXPECT_EQ(std::get<std::string>(ws.value(1, 1)), "Привет");
  EXPECT_EQ(std::get<std::int64_t>(ws.value(1, 2)), 5);
  EXPECT_EQ(std::get<double>(ws.value(1, 3)), 5.0);
  EXPECT_EQ(std::get<bool>(ws.value(2, 1)), true);
}

}  // namespace
}  // namespace velto::xlsx
