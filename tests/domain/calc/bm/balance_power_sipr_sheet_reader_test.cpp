/*
 * Reads yearly energy and power figures from a sheet by finding year headings, the group captions
 * above them and the row labels beside them. The sheet is built cell by cell, then its lists are
 * compared by position, one item per year column.
 */
#include "domain/calc/bm/balance_power_sipr_sheet_reader.h"

#include <gtest/gtest.h>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto::test {
namespace {

TEST(BmSiprSheetReader, YearHeadings) {
  struct Case {
    const char* text;
    std::optional<std::string> year;
  };
  // The first four digits count, so a range gives its starting year. "202" is too short and 1800
  // is not taken as a year.
  for (const Case& c : {Case{"2025 г.", "2025"}, Case{"2026-2030", "2026"}, Case{"2025.0", "2025"}, Case{"202", {}},
                        Case{"1800 г.", {}}, Case{"Прогноз", {}}})
    EXPECT_EQ(bm::heading_year(c.text), c.year) << c.text;
}

TEST(BmSiprSheetReader, GroupsCoverTheCellsToTheRightAndRowsAreFoundByLabel) {
  xlsx::Workbook wb = xlsx::Workbook::create();
  xlsx::Worksheet& ws = wb.add_sheet("Данные СИПР");
  // Captions stand in columns 3 and 5 only. Columns 4 and 6 must take the caption to their left.
  ws.set_value(1, 3, std::string("Факт"));
  ws.set_value(1, 5, std::string("Прогноз"));
  ws.set_value(2, 1, std::string("Энергосистема"));
  for (std::uint32_t c = 0; c < 4; ++c) ws.set_value(2, 3 + c, std::int64_t{2023 + c});
  const char* labels[] = {"Потребление электрической энергии", "Максимум потребления мощности",
                          "Установленная мощность электростанций"};
  for (std::uint32_t r = 0; r < 3; ++r) {
    ws.set_value(3 + r, 2, std::string(labels[r]));
    // Each cell is 100 * (r + 1) + c, so the last one of the third row is 300 + 3 = 303.
    for (std::uint32_t c = 0; c < 4; ++c) ws.set_value(3 + r, 3 + c, 100.0 * (r + 1) + c);
  }
  // Text replaces the 203 of 2026, and the reader must give an empty value there.
  ws.set_value(4, 6, std::string("н/д"));
  const auto data = bm::read_sipr_data_from_sheet(ws);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->years, (std::vector<std::string>{"2023", "2024", "2025", "2026"}));
  EXPECT_EQ(data->groups, (std::vector<std::string>{"Факт", "Факт", "Прогноз", "Прогноз"}));
  EXPECT_EQ(data->energy.front(), 100.0);
  EXPECT_EQ(data->max_power, (std::vector<bm::MaybeNumber>{200.0, 201.0, 202.0, std::nullopt}));
  EXPECT_EQ(data->installed.back(), 303.0);

  xlsx::Worksheet& empty = wb.add_sheet("Пусто");
  empty.set_value(1, 1, std::string("Наименование"));
  EXPECT_FALSE(bm::read_sipr_data_from_sheet(empty));
}

}  // namespace
}  // namespace velto::test
