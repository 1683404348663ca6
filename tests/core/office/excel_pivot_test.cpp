// Native Excel pivots where Excel does not run: refused with the COM factory's message, after the
// checks that need no Excel.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/office/excel_pivot/excel_pivot.h"
#include "core/xlsx/workbook.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

#ifndef _WIN32
TEST(ExcelPivot, RefusedWithoutExcel) {
  EXPECT_FALSE(native_excel_pivots_available());
  test::TempDir dir;
  const auto book = dir / "Сводные.xlsx";
  PivotTaskConfig config;
  config.sheet_name = "Сводная";
  config.pivot_name = "pt";
  config.row_fields = {"Узел"};
  config.column_fields = {"Год"};
  config.data_fields = {{"U", "U, кВ"}};

  EXPECT_THROW(make_pivot_tables(book, {}), ValueError);
  try {
    make_pivot_tables(book, {{"Данные", config}});
    FAIL() << "no Excel here";
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(),
                 "COM-автоматизация ('Excel.Application') доступна только на Windows. На текущей платформе функция "
                 "недоступна.");
  }

  // The builder writes its source sheet and names it in the description before Excel is needed.
  const DataTable data = DataTable::from_rows({"Узел", "Год", "U"}, {{Value(std::string("А")), Value(std::int64_t{2025}), Value(115.0)}});
  EXPECT_THROW(ExcelPivotBuilder{book}.build("Данные", data, config), RuntimeError);
  EXPECT_EQ(config.source_sheet, "Данные");
  EXPECT_EQ(xlsx::Workbook::open(book).sheet_names(), (std::vector<std::string>{"Данные"}));
}
#endif

}  // namespace
}  // namespace velto
