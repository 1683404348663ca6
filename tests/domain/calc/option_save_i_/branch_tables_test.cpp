/*
 * Runs the branch and node table writers on a small database and reads the resulting workbooks
 * back cell by cell. The fixture stores four models with two situations each and a few currents
 * chosen for their edge cases; write() then starts the branch tables with an appendix that records
 * each numbered table. The main workbook holds the numbered table with winter beside summer, the
 * other one holds the maxima, their pivot and the minima. The last tests cover failures: a failing
 * branch table throws, a failing node table leaves a message. Settings and the message collector
 * are process-wide, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/option_save_i_/node_save_i.h"
#include "domain/calc/option_save_i_/vetv_save_i.h"
#include "domain/calc/option_save_i_/save_i_fixture.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/calc_messages_db.h"
#include "support/error_of.h"
#include "support/test_artifacts.h"

namespace velto {
namespace {

// Compares what a reader sees: numbers come back as text, and an empty cell as "".
std::string text(const xlsx::Worksheet& ws, const char* cell) {
  return xlsx::to_display_text(ws.value(xlsx::CellRef::parse(cell)));
}

// Sorted, so the comparison does not depend on the order in which the ranges are stored.
std::vector<std::string> merges(const xlsx::Worksheet& ws) {
  std::vector<std::string> out;
  for (const auto& range : ws.merged_ranges()) out.push_back(range.to_string());
  std::sort(out.begin(), out.end());
  return out;
}

class BranchTables : public test::SaveIRun {
 protected:
  // Two winter models at different temperatures, one summer model and one of a season that the
  // main table does not show. The trailing dots of the second situation's name are there on
  // purpose: the table must print it without them.
  BranchTables() {
    CalcMessagesCollector::clear();
    model(1, "зимний", -32, "Зимний максимум нагрузки 2030 г");
    model(2, "зимний", 5, "Зимний максимум нагрузки 2030 г (ПЭВТ)");
    model(3, "летний", 25, "Летний максимум нагрузки 2030 г");
    model(4, "паводок", 10, "Паводок 2030 г");
    for (std::int64_t rm = 1; rm <= 4; ++rm) {
      situation(rm, 1, "Нормальная схема", 0);
      situation(rm, 2, "Отключение ВЛ 2..", 1);
    }
    // ВЛ 1 in both winters and the summer; ВЛ 2 only in the summer; ВЛ 3 only in the flood season.
    current("ВЛ 1", "1,2,0", 100.0, 1, 1);
    // Beats the 100 A of the other situation in the same model, and its half tests the rounding.
    current("ВЛ 1", "1,2,0", 212.5, 1, 2);
    current("ВЛ 1", "1,2,0", 313.5, 2, 2);
    current("ВЛ 1", "1,2,0", 90.0, 3, 2);
    current("ВЛ 2", "2,3,0", 12.5, 3, 1);
    // A zero beside 12.5 A: the maximum ignores it by size, the minimum has to leave it out
    // explicitly.
    current("ВЛ 2", "2,3,0", 0.0, 3, 2);
    current("ВЛ 3", "3,4,0", 500.0, 4, 2);
    // The only drawing; the rows of the other situations must show "-" instead.
    drawing(1, 2, "Б.3.1.1");
  }
  // One test switches these two settings off; they live in a global object and would stay off for
  // the tests after it.
  ~BranchTables() override {
    CalcMessagesCollector::clear();
    USER.calc.show_number_srs = true;
    USER.calc.show_number_drawing = true;
  }

  // Lives as long as the test, so its records and numbering carry over from one writer to the
  // next. The arguments hold only a pointer to it.
  notes::AppendixBase appendix{"Раздел", notes::AppendixType::SECTION_HARDWARE_REQUIREMENTS};

  // The number in square brackets is the table's number: "[1]" yields the sheet "Табл 1 Ветви" and
  // "[5]" the sheet "Табл 5 Ветви".
  void write(const std::string& pattern = "Таблица [1] - Максимальные расчетные токи") {
    appendix.name_tables.set_pattern(pattern);
    SaveReportsArguments arguments;
    arguments.pattern_name = pattern;
    arguments.appendix = &appendix;
    VetvSaveI::save_result_processes(arguments);
  }
};

TEST_F(BranchTables, TechnicalSpecificationTableInItsLayout) {
  write();
  ASSERT_EQ(appendix.name_tables.tables_info.size(), 1u);
  const auto& record = *appendix.name_tables.tables_info[0];
  EXPECT_EQ(record.sheet_name.value_or(""), "Табл 1 Ветви");
  EXPECT_EQ(record.name.value_or(""), "Таблица 1 - Максимальные расчетные токи");
  EXPECT_EQ(record.path_xl.value_or(""), main_book());

  xlsx::Workbook book = xlsx::Workbook::open(main_book());
  EXPECT_EQ(book.sheet_names(), std::vector<std::string>{"Табл 1 Ветви"});
  const xlsx::Worksheet& ws = book.sheet("Табл 1 Ветви");
  EXPECT_EQ(text(ws, "A1"), "Таблица 1 - Максимальные расчетные токи");
  EXPECT_EQ(text(ws, "A2"), "Наименование электросетевого элемента");
  EXPECT_EQ(text(ws, "B2"), "Зимний период");
  EXPECT_EQ(text(ws, "E2"), "Летний период");
  EXPECT_EQ(text(ws, "B3"), "Максимальный расчётный ток, А");
  EXPECT_EQ(text(ws, "F3"), "Схемно-режимные условия (номер СРС)");
  EXPECT_EQ(text(ws, "G3"), "Номер рисунка");
  // Covered by the merge A2:A3, so the heading is found in A2 alone.
  EXPECT_EQ(text(ws, "A3"), "");

  // ВЛ 1: two winter temperatures beside one summer row, its name merged over both rows.
  EXPECT_EQ(text(ws, "A4"), "ВЛ 1");
  EXPECT_EQ(text(ws, "B4"), "212");  // 212.5 rounds to the even neighbour
  // Joins the regime name, the situation name without its trailing dots and the code in brackets.
  // "11.2.1" is model code 11, situation 2, action 1.
  EXPECT_EQ(text(ws, "C4"), "Зимний максимум нагрузки 2030 г Отключение ВЛ 2 (11.2.1)");
  EXPECT_EQ(text(ws, "D4"), "Б.3.1.1");
  EXPECT_EQ(text(ws, "B5"), "314");  // 313.5 as well
  EXPECT_EQ(text(ws, "D5"), "-");    // no drawing of that situation
  // The single summer row stands beside the first winter row. The second row has no summer
  // partner, so its current stays empty and its two texts become "-".
  EXPECT_EQ(text(ws, "E4"), "90");
  EXPECT_EQ(text(ws, "E5"), "");
  EXPECT_EQ(text(ws, "F5"), "-");
  EXPECT_EQ(text(ws, "G5"), "-");
  // ВЛ 2 only in the summer: empty winter current, "-" in its texts. The flood season stays out.
  EXPECT_EQ(text(ws, "A6"), "ВЛ 2");
  EXPECT_EQ(text(ws, "B6"), "");
  EXPECT_EQ(text(ws, "C6"), "-");
  EXPECT_EQ(text(ws, "E6"), "12");
  // Three header rows, two rows for ВЛ 1 and one for ВЛ 2; a row for ВЛ 3 would make it 7.
  EXPECT_EQ(ws.max_row(), 6u);

  // The title spans all seven columns and each season its three. ВЛ 2 has one row, so its name
  // needs no merge.
  EXPECT_EQ(merges(ws), (std::vector<std::string>{"A1:G1", "A2:A3", "A4:A5", "B2:D2", "E2:G2"}));
  EXPECT_EQ(ws.column_width(1), 35);
  EXPECT_EQ(ws.column_width(3), 35);
  EXPECT_EQ(ws.column_width(7), 20);
  EXPECT_EQ(ws.row_height(1), 18);
  EXPECT_EQ(ws.row_height(2), 24);
  EXPECT_EQ(ws.row_height(3), 60);
  EXPECT_TRUE(ws.style(xlsx::CellRef::parse("B3")).font.bold);
  EXPECT_FALSE(ws.style(xlsx::CellRef::parse("B4")).font.bold);
  EXPECT_EQ(ws.style(xlsx::CellRef::parse("B4")).font.name.value_or(""), "Times New Roman");
  EXPECT_EQ(ws.style(xlsx::CellRef::parse("B4")).font.size.value_or(0), 12);
  EXPECT_EQ(ws.style(xlsx::CellRef::parse("G6")).border.bottom.style, "thin");
  // Freezing at A4 holds the three header rows in view and no column.
  EXPECT_EQ(ws.frozen_panes(), xlsx::CellRef::parse("A4"));
}

// A current an earlier run stored without a value (an infinite one, from a regime that did not converge)
// leaves its cell empty instead of turning into -9223372036854775808.
TEST_F(BranchTables, AStoredCurrentThatIsNoNumberLeavesItsCellEmpty) {
  current("ВЛ 9", "9,10,0", std::numeric_limits<double>::infinity(), 1, 2);
  write();
  xlsx::Workbook book = xlsx::Workbook::open(main_book());
  const xlsx::Worksheet& ws = book.sheet("Табл 1 Ветви");
  bool found = false;
  // Data starts in row 4, below the header. The search for the overflowed number covers every row,
  // the empty current is checked for ВЛ 9 alone.
  for (std::uint32_t row = 4; row <= ws.max_row(); ++row) {
    for (std::uint32_t col = 2; col <= 7; ++col)
      EXPECT_EQ(xlsx::to_display_text(ws.value(row, col)).find("-922"), std::string::npos) << row << "," << col;
    if (xlsx::to_display_text(ws.value(row, 1)) != "ВЛ 9") continue;
    found = true;
    EXPECT_EQ(xlsx::to_display_text(ws.value(row, 2)), "");
  }
  // Without this the test would also pass if the branch had been dropped from the table.
  EXPECT_TRUE(found);
}

TEST_F(BranchTables, SettingsOffLeaveCodesAndNumbersOut) {
  USER.calc.show_number_srs = false;
  USER.calc.show_number_drawing = false;
  write("Таблица [5] - Токи");
  xlsx::Workbook book = xlsx::Workbook::open(main_book());
  const xlsx::Worksheet& ws = book.sheet("Табл 5 Ветви");
  EXPECT_EQ(text(ws, "C3"), "Схемно-режимные условия");
  // The drawing column keeps its place and only loses its heading and numbers, so the summer
  // columns are not shifted.
  EXPECT_EQ(text(ws, "D3"), "");
  EXPECT_EQ(text(ws, "C4"), "Зимний максимум нагрузки 2030 г Отключение ВЛ 2");
  EXPECT_EQ(text(ws, "D4"), "");
  EXPECT_EQ(text(ws, "G5"), "-");  // filled by the season merge
}

TEST_F(BranchTables, OtherWorkbookHoldsMaximaWithTheirPivotAndMinima) {
  write();
  xlsx::Workbook book = xlsx::Workbook::open(other_book());
  EXPECT_EQ(book.sheet_names(),
            (std::vector<std::string>{"Макс_токи_ветвей", "Макс_токи_ветвей_сводная", "Мин_токи_ветвей"}));
  const xlsx::Worksheet& max = book.sheet("Макс_токи_ветвей");
  EXPECT_EQ(text(max, "A1"), "s_key");
  EXPECT_EQ(text(max, "H1"), "Кол.СРС");
  EXPECT_EQ(text(max, "J1"), "Iрасч.,A");
  EXPECT_EQ(text(max, "K1"), "ДДТН, А");
  EXPECT_EQ(max.column_width(4), 50);
  EXPECT_EQ(max.frozen_panes(), xlsx::CellRef::parse("B2"));
  // ВЛ 1 in model 1: one row per file and number of disconnected elements.
  bool found = false;
  // Searches by key, file and number of disconnected elements, so the order of rows does not
  // matter.
  for (std::uint32_t r = 2; r <= max.max_row(); ++r)
    if (text(max, ("A" + std::to_string(r)).c_str()) == "1,2,0" && text(max, ("F" + std::to_string(r)).c_str()) == "m1" &&
        text(max, ("G" + std::to_string(r)).c_str()) == "1") {
      EXPECT_EQ(text(max, ("H" + std::to_string(r)).c_str()), "1");
      // The current is not rounded here, unlike in the main table. The 100 A of this model belong
      // to the situation with 0 disconnected elements and so to another row.
      EXPECT_EQ(text(max, ("J" + std::to_string(r)).c_str()), "212.5");
      found = true;
    }
  EXPECT_TRUE(found);

  // A branch at 0 A in some situation: its minimum is taken over positive currents only.
  const xlsx::Worksheet& min = book.sheet("Мин_токи_ветвей");
  EXPECT_EQ(min.tables().size(), 1u);
  for (std::uint32_t r = 2; r <= min.max_row(); ++r)
    if (text(min, ("A" + std::to_string(r)).c_str()) == "2,3,0") {
      EXPECT_EQ(text(min, ("E" + std::to_string(r)).c_str()), "12.5");
    }

  // Messages wait in the collector until flush() stores them; reading the database earlier would
  // not find the warning.
  CalcMessagesCollector::flush();
  bool warned = false;
  const DataTable stored = CalcMessagesDB::get_df();
  for (std::size_t r = 0; r < stored.row_count(); ++r)
    warned = warned || as_text(stored.at(r, "Категория")) == "Предупреждение";
  EXPECT_TRUE(warned);
}

TEST_F(BranchTables, WithoutWinterOrSummerRowsTheTableKeepsItsHeader) {
  // Only the flood season holds currents now.
  execute("DELETE FROM \"Save_i\" WHERE rm_id <> 4");
  write();
  xlsx::Workbook book = xlsx::Workbook::open(main_book());
  const xlsx::Worksheet& ws = book.sheet("Табл 1 Ветви");
  EXPECT_EQ(text(ws, "B2"), "Зимний период");
  // Nothing but the three header rows.
  EXPECT_EQ(ws.max_row(), 3u);
  // The minimum sheet without a positive current holds its header row only.
  execute("UPDATE \"Save_i\" SET i_max = 0");
  // With every current at 0 no row passes the condition for the minimum.
  write();
  xlsx::Workbook other = xlsx::Workbook::open(other_book());
  EXPECT_EQ(text(other.sheet("Мин_токи_ветвей"), "E1"), "Iрасч.,A");
  EXPECT_EQ(other.sheet("Мин_токи_ветвей").max_row(), 1u);
}

TEST_F(BranchTables, NodeTablesFollowTheBranchTable) {
  // Must come first: the branch table takes number 1, which makes the node table number 2.
  write();
  node_current("10", "ПС А", 120.25, 1, 2);
  // A cluster of nodes is stored with its numbers joined in one text key.
  node_current("10 20", "Кластер: ПС А, ПС Б", 100, 3, 1);
  SaveReportsArguments arguments;
  arguments.pattern_name = "Таблица [1] - Максимальные расчетные токи";
  arguments.appendix = &appendix;
  NodeSaveI::save_result_processes(arguments);
  ASSERT_EQ(appendix.name_tables.tables_info.size(), 2u);
  EXPECT_EQ(appendix.name_tables.tables_info[1]->sheet_name.value_or(""), "Табл 2 Узлы");
  xlsx::Workbook book = xlsx::Workbook::open(main_book());
  const xlsx::Worksheet& ws = book.sheet("Табл 2 Узлы");
  EXPECT_EQ(text(ws, "A1"), "Таблица 2 - Максимальные расчетные токи (токовая загрузка узлов)");
  EXPECT_EQ(text(ws, "A2"), "Наименование узла");
  EXPECT_EQ(text(ws, "B4"), "120");
  xlsx::Workbook other = xlsx::Workbook::open(other_book());
  // Three sheets from the branches and three from the nodes: the second writer adds to the
  // workbook and keeps what is there.
  EXPECT_EQ(other.sheet_names().size(), 6u);
  // Kept for a look at the layout.
  for (const auto& book : {main_book(), other_book()})
    test::keep_artifact(book, book.filename());
  EXPECT_EQ(text(other.sheet("Макс_токи_узлов"), "J1"), "I_макс_узла,А");
}

TEST_F(BranchTables, AFailingBranchTableEndsTheWalkNamingIt) {
  // The situation codes are in this table, so the query behind the tables fails.
  execute("DROP TABLE \"Actions\"");
  appendix.name_tables.set_pattern("Таблица [1] - Т");
  SaveReportsArguments arguments;
  arguments.appendix = &appendix;
  const std::string message = test::error_of<RuntimeError>([&] { VetvSaveI::save_result_processes(arguments); });
  // rfind with position 0 tests for a prefix; the text after it comes from the underlying error
  // and is not fixed here.
  EXPECT_EQ(message.rfind("Ошибка создания таблицы Макс_токи_ветвей: ", 0), 0u) << message;
}

TEST_F(BranchTables, AFailingNodeTableIsToldAndTheOthersWritten) {
  node_current("10", "ПС А", 120.0, 1, 2);
  // The main workbook cannot be opened: only the technical-specification table fails.
  test::write_file(main_book(), "not a workbook");
  appendix.name_tables.set_pattern("Таблица [1] - Т");
  SaveReportsArguments arguments;
  arguments.appendix = &appendix;
  // No exception is expected, in contrast to the branch tables: the error becomes a message and
  // the remaining tables are still written.
  NodeSaveI::save_result_processes(arguments);
  xlsx::Workbook other = xlsx::Workbook::open(other_book());
  EXPECT_TRUE(other.has_sheet("Мин_токи_узлов"));
  EXPECT_EQ(appendix.name_tables.tables_info.size(), 1u);  // the record stays; the note skips it
  CalcMessagesCollector::flush();
  const DataTable stored = CalcMessagesDB::get_df();
  bool told = false;
  // Looks for the prefix that names the failed table in any stored message.
  for (std::size_t r = 0; r < stored.row_count(); ++r)
    told = told || as_text(stored.at(r, "Сообщение")).rfind("Ошибка создания таблицы Узлы: ", 0) == 0;
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace velto
