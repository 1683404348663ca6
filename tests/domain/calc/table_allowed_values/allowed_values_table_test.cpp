/*
 * Checks the export of allowed currents and voltages to the workbook "Контролируемые
 * элементы.xlsx". The fixture appends rows to the stored tables, the exporters turn them into
 * sheets, and the tests reopen the finished file and read it cell by cell, with rows and columns
 * counted from 1. The last test starts from a network model instead, so collecting, storing and
 * exporting run one after the other. Both exporters write into the same workbook, which is why
 * sheet order and repeated exports are checked too.
 */
#include "domain/calc/table_allowed_values/allowed_values_table.h"

#include <gtest/gtest.h>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/option_save_i_/save_i_fixture.h"
#include "domain/calc/table_allowed_values/allowed_value_text.h"
#include "domain/calc/table_allowed_values/allowed_voltage_table.h"
#include "domain/with_disable/hand_network.h"

namespace velto {
namespace {

// Reads a cell as displayed text, so numeric and text cells can be compared with the same kind of
// literal: a stored 200.0 is expected as "200".
std::string text(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) {
  return xlsx::to_display_text(ws.value(row, col));
}

class AllowedValues : public test::SaveIRun {
 protected:
  // Stores one branch for one model and temperature. Calls that share an s_key end up in one sheet
  // row, and tip chooses the sheet: 0 goes to "ЛЭП", 1 to "Трансформаторы".
  void branch(std::int64_t rm_id, double t, const std::string& file, const std::string& s_key, const std::string& dname,
              std::int64_t tip, double i_dop, double i_dop_av, const std::string& name = "") {
    append("AllowedValues",
           DataTable::from_rows({"rm_id", "Темп.(°C)", "Имя файла", "s_key", "name", "dname", "tip", "i_dop", "i_dop_av"},
                                {{Value{rm_id}, Value{t}, Value{file}, Value{s_key}, Value{name}, Value{dname}, Value{tip},
                                  Value{i_dop}, Value{i_dop_av}}}));
  }
  // Stores one node of one model. uhom ties the node to its voltage class row, and a filled dname
  // is shown in place of name.
  void node(std::int64_t rm_id, const std::string& file, std::int64_t ny, const std::string& name,
            const std::string& dname, double uhom, double umin, double umin_av, double umax, double umax_av) {
    append("AllowedVoltages",
           DataTable::from_rows({"rm_id", "Имя файла", "ny", "name", "dname", "uhom", "umin", "umin_av", "umax", "umax_av"},
                                {{Value{rm_id}, Value{file}, Value{ny}, Value{name}, Value{dname}, Value{uhom},
                                  Value{umin}, Value{umin_av}, Value{umax}, Value{umax_av}}}));
  }
  xlsx::Workbook book() const { return xlsx::Workbook::open(dir / "Контролируемые элементы.xlsx"); }
};

TEST(AllowedValueText, AggregatesOverTheModels) {
  using allowed_values::aggregate_values_by_rm;
  // No input gives an empty text rather than a null value.
  EXPECT_EQ(aggregate_values_by_rm({}), Value{std::string()});
  // When the models agree, the result is a bare number without any model names.
  EXPECT_EQ(aggregate_values_by_rm({{628, "a"}, {628, "b"}}), Value{std::int64_t{628}});
  // Values are rounded to one decimal, so 17.46 becomes 17.5.
  EXPECT_EQ(aggregate_values_by_rm({{17.46, "a"}}), Value{17.5});
  // Differing values are listed in ascending order, 300 before 628, each with its models in input
  // order. Names get a small first letter and lose outer blanks. Final dots go too, except in the
  // name where a blank follows them: there "г.." survives.
  EXPECT_EQ(aggregate_values_by_rm({{628, "Зимний максимум нагрузки 2030 г."}, {300, " Зимний минимум 2030 г.. "}, {300, "Зимний минимум 2031 г.."},
                                    {628, "Летний максимум"}}),
            Value{std::string("300 (зимний минимум 2030 г.., зимний минимум 2031 г)\n628 (зимний максимум нагрузки 2030 г, летний максимум)")});
}

TEST_F(AllowedValues, CurrentSheetsPerTypeAndTemperature) {
  // Models 1 and 2 share the temperature -41 but differ in i_dop, so their two limits must meet in
  // one cell, while the equal 700 stays a single number.
  branch(1, -41, "Зимний максимум", "1,2,0", "ВЛ Б", 0, 628, 700);
  branch(2, -41, "Зимний минимум", "1,2,0", "ВЛ Б", 0, 300, 700);
  branch(3, 0, "Весна", "1,2,0", "ВЛ Б", 0, 500, 600);
  branch(4, 17.5, "Лето", "1,2,0", "ВЛ Б", 0, 400, 450);
  branch(4, 17.5, "Лето", "3,4,0", " ", 0, 200, 250, "ВЛ а");  // blank dname: the name, ordered before "ВЛ Б"
  branch(4, 17.5, "Лето", "5,6,0", "Т-1", 1, 100, 120);
  AllowedValuesTable::export_to_excel();
  xlsx::Workbook wb = book();
  EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"ЛЭП", "Трансформаторы"}));
  const xlsx::Worksheet& ws = wb.sheet("ЛЭП");
  EXPECT_EQ(text(ws, 1, 1), "Допустимые токовые нагрузки ЛЭП, А");
  EXPECT_EQ(text(ws, 2, 4), "Температурные условия");
  EXPECT_EQ(text(ws, 3, 4), "-41 °C");
  EXPECT_EQ(text(ws, 3, 6), "0 °C");
  EXPECT_EQ(text(ws, 3, 8), "17.5 °C");
  EXPECT_EQ(text(ws, 4, 5), "АДТН");
  // Three label columns plus two limit columns for each of the three temperatures: 3 + 3 * 2 = 9.
  EXPECT_EQ(ws.max_col(), 9u);
  EXPECT_EQ(text(ws, 5, 3), "ВЛ а");
  EXPECT_EQ(text(ws, 5, 4), "");  // present at 17.5 °C only
  EXPECT_EQ(text(ws, 5, 8), "200");
  EXPECT_EQ(text(ws, 6, 2), "1,2,0");
  EXPECT_EQ(text(ws, 6, 4), "300 (зимний минимум)\n628 (зимний максимум)");
  EXPECT_EQ(text(ws, 6, 5), "700");
  EXPECT_EQ(text(ws, 6, 1), "2");
  const std::vector<std::string> expected_merges{"A2:A4", "B2:B4", "C2:C4", "D2:I2", "D3:E3", "F3:G3", "H3:I3"};
  std::vector<std::string> merges;
  for (const auto& range : ws.merged_ranges()) merges.push_back(range.to_string());
  // Sorting makes the comparison independent of the order in which the workbook returns its merged
  // ranges.
  std::sort(merges.begin(), merges.end());
  EXPECT_EQ(merges, expected_merges);
  // Cell I3 is the covered half of the merged H3:I3, so the header fill has to reach it as well.
  EXPECT_EQ(ws.style(xlsx::CellRef{3, 9}).fill.foreground.rgb, "FFD9E1F2");
  EXPECT_EQ(ws.frozen_panes(), (xlsx::CellRef{5, 1}));
  EXPECT_EQ(ws.column_width(3), 40);
}

TEST_F(AllowedValues, VoltageSheetWithClassRowsAndDepartingNodes) {
  node(1, "Зима", 1, "ПС 1", "", 110, 88.5, 84.7, 126.1, 138.6);   // within 0.15 kV of its class
  node(1, "Зима", 2, "ПС 2", "", 110, 88.5, 84.7, 126.2, 138.6);   // departs
  node(1, "Зима", 3, "ПС 3", "", 220, 177.1, 169.4, 252.0, 277.2);
  node(1, "Зима", 4, "ПС 4", "ПС Четыре", 35, 31.5, 0, 42, 0);     // class umin is 0.0
  node(2, "Лето", 3, "ПС 3", "", 220, 180, 169.4, 252.0, 277.2);   // the models disagree
  node(1, "Зима", 5, "ПС 5", "", 0, 1, 1, 1, 1);                   // no class: no row
  AllowedVoltageTable::export_to_excel();
  xlsx::Workbook wb = book();
  EXPECT_EQ(wb.sheet_names(), std::vector<std::string>{"Таблица U"});
  const xlsx::Worksheet& ws = wb.sheet("Таблица U");
  EXPECT_EQ(text(ws, 1, 1), "Таблица  - Допустимые отклонения напряжения, кВ");
  EXPECT_EQ(text(ws, 3, 5), "Наибольшее рабочее напряжение");
  // Class rows come first, from the highest voltage down, and show one decimal as in "252.0". The
  // departing nodes follow in the same class order with plain numbers, as in "252".
  const std::vector<std::vector<std::string>> rows{
      {"-", "Сеть 220 кВ", "177.1", "169.4", "252.0", "277.2"},
      {"-", "Сеть 110 кВ", "88.5", "84.7", "126.0", "138.6"},
      {"-", "Сеть 35 кВ", "0.0", "0.0", "42.0", "0.0"},
      {"3", "ПС 3", "177.1 (зима)\n180 (лето)", "169.4", "252", "277.2"},
      {"2", "ПС 2", "88.5", "84.7", "126.2", "138.6"},
      {"4", "ПС Четыре", "31.5", "0", "42", "0"},
  };
  // Three heading rows precede the data, so the count also proves that nodes 1 and 5 got no row. A
  // mismatch stops the test before the cells are read.
  ASSERT_EQ(ws.max_row(), 3u + rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < 6; ++c) EXPECT_EQ(text(ws, 4 + r, 1 + c), rows[r][c]) << r << "," << c;
  EXPECT_EQ(ws.frozen_panes(), (xlsx::CellRef{4, 1}));

  // A second export replaces the sheet; the current sheets written first stay in front of it.
  AllowedValuesTable::export_to_excel();  // nothing stored: the workbook stays
  AllowedVoltageTable::export_to_excel();
  EXPECT_EQ(book().sheet_names(), std::vector<std::string>{"Таблица U"});
}

TEST_F(AllowedValues, NothingStoredWritesNothing) {
  AllowedValuesTable::export_to_excel();
  AllowedVoltageTable::export_to_excel();
  EXPECT_FALSE(std::filesystem::exists(dir / "Контролируемые элементы.xlsx"));
}

class AllowedValuesOfAModel : public contingency::test::HandNetwork {};

TEST_F(AllowedValuesOfAModel, StoresTheControlledElements) {
  test::TempDir run;
  // The path source must be in place before anything is collected, because the rows are stored
  // through it. It holds run by reference, so it is cleared again before run goes out of scope.
  work_database::set_path_source([&] { return run / "Данные.db"; });
  const auto saved = PATHS_WORK.dir_result_date;
  PATHS_WORK.dir_result_date = run.path();
  AllowedValuesTable::collect_from_rm(*rm_);
  AllowedVoltageTable::collect_from_rm(*rm_);
  AllowedValuesTable::export_to_excel();
  AllowedVoltageTable::export_to_excel();
  xlsx::Workbook wb = xlsx::Workbook::open(run / "Контролируемые элементы.xlsx");
  EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"ЛЭП", "Трансформаторы", "Таблица U"}));
  const xlsx::Worksheet& lines = wb.sheet("ЛЭП");
  // Four heading rows and four data rows make 8.
  EXPECT_EQ(lines.max_row(), 8u);  // four lines
  EXPECT_EQ(text(wb.sheet("Таблица U"), 4, 2), "Сеть 110 кВ");
  PATHS_WORK.dir_result_date = saved;
  work_database::set_path_source(nullptr);
}

}  // namespace
}  // namespace velto
