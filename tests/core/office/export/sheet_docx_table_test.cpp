// A sheet block as a Word table: blocks past the size a Word table is given are refused before any
// of the table is built.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/office/export/sheet_docx_table.h"
#include "core/office/export/used_range.h"
#include "core/xlsx/workbook.h"
#include "support/error_of.h"

namespace velto {
namespace {

TEST(SheetDocxTable, AHugeUsedRangeIsRefusedNotBuilt) {
  auto wb = xlsx::Workbook::create();
  auto& ws = wb.add_sheet("Угол");
  ws.set_value({1, 1}, std::string("А"));
  ws.set_value({xlsx::kMaxRows, xlsx::kMaxColumns}, std::string("Я"));
  const xlsx::CellRangeRef used = used_range(ws);
  EXPECT_EQ(used.to_string(), "A1:XFD1048576");

  docx::Document document;
  EXPECT_EQ(test::error_of<ValueError>([&] { append_sheet_table(document, ws, used); }),
            "Лист Угол слишком велик для таблицы Word: 1048576 строк × 16384 столбцов (не больше 200000 ячеек)");
  EXPECT_TRUE(document.tables().empty());

  // A block of the same sheet within the limit is a table as usual.
  const auto table = append_sheet_table(document, ws, xlsx::CellRangeRef::parse("A1:B2"));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->row_count(), 2);
  EXPECT_EQ(table->cell(0, 0).text(), "А");
}

}  // namespace
}  // namespace velto
