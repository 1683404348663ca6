// Workbook edits on the winter-maximum sample model: every sheet kind, the applicability of change
// columns and the errors a user meets.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/edit/cor_xl/edit_from_excel.h"
#include "domain/edit/cor_xl/sheet_handlers.h"
#include "infrastructure/rastr/command_fixture.h"
#include "core/error/error.h"
#include "support/error_of.h"
#include "support/log_capture.h"

namespace velto {
namespace {

using test::error_of;

using rastr::test::SampleModel;
using xlsx::CellValue;

// Checks that the sheets of a workbook change a loaded sample model as their cells say, and that a
// fault is reported with the sheet it came from. The fixture writes cells into a real .xlsx file,
// edit_from_excel runs it against the model, and values are read back from the model tables. The
// first cell of a sheet decides its kind: a change table, command rows, a table to load or an
// import from another model. Expected results are mostly stated against values read before the
// edit, so they do not depend on the sample's own numbers.
class EditFromExcel : public SampleModel {
 protected:
  double number(const std::string& table, const std::string& field, const std::string& sel) {
    return as_double(value(table, field, sel));
  }
  // One sheet per entry, cells given as (row, col, value).
  struct Cell {
    // Both count from 1, so {3, 2} is cell B3, as the error messages call it.
    std::uint32_t row, col;
    CellValue value;
  };
  // Each call overwrites the same edit.xlsx, so paths returned earlier in a test are equal and
  // lead to the newest book. Run one book before building the next.
  std::string workbook(std::initializer_list<std::pair<std::string, std::vector<Cell>>> sheets) {
    auto wb = xlsx::Workbook::create();
    for (const auto& [name, cells] : sheets) {
      auto& ws = wb.add_sheet(name);
      for (const auto& cell : cells) ws.set_value(cell.row, cell.col, cell.value);
    }
    const auto path = dir_ / "edit.xlsx";
    wb.save(path);
    return text::path_text(path);
  }
};

TEST_F(EditFromExcel, ChangeTableAddsToEveryApplicableColumnAndSkipsTheOthers) {
  const double pn5 = number("node", "pn", "ny=5"), qn5 = number("node", "qn", "ny=5");
  const double pn6 = number("node", "pn", "ny=6"), qn6 = number("node", "qn", "ny=6");
  // A1 holds the operation code, 2 for adding. Row 1 says which models a column serves, row 2
  // names the field, and from row 3 on column A selects the nodes. Column C has no specification
  // and takes the "*" of column B.
  const std::string book = workbook({{"Изм", {
      {1, 1, std::int64_t{2}}, {1, 2, std::string("*")}, {2, 2, std::string("pn")}, {2, 3, std::string("qn")},
      // a column for another model, and one that inherits its specification
      {1, 4, std::string("Другая модель")}, {2, 4, std::string("pn")}, {2, 5, std::string("qn")},
      {3, 1, std::string("5")}, {3, 2, 10.0}, {3, 3, std::int64_t{1}}, {3, 4, 1000.0}, {3, 5, 1000.0},
      {4, 1, std::string("6 # комментарий; # ещё")}, {4, 2, 2.5},
      {5, 1, std::string("# только комментарий")}, {5, 2, 1000.0},
  }}});
  edit_from_excel(rm(), book, "*");
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=5"), pn5 + 10);
  EXPECT_DOUBLE_EQ(number("node", "qn", "ny=5"), qn5 + 1);
  // The key "6 # комментарий; # ещё" is cut at the first # and selects node 6.
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=6"), pn6 + 2.5);
  // Row 4 has no value under qn, and an empty cell leaves the field as it was.
  EXPECT_DOUBLE_EQ(number("node", "qn", "ny=6"), qn6);
}

TEST_F(EditFromExcel, OperationCodesReplaceSubtractMultiply) {
  const double pn5 = number("node", "pn", "ny=5");
  // Code 1 replaces the value, 3 subtracts from it and 0 multiplies it. With 4.0 in the cell the
  // results are 4, pn5 - 4 and pn5 * 4.
  for (const auto& [code, expected] : std::vector<std::pair<std::int64_t, double>>{
           {1, 4.0}, {3, pn5 - 4.0}, {0, pn5 * 4.0}}) {
    SCOPED_TRACE(code);
    // The model is kept between the passes, so the original value is put back before each code is
    // tried.
    table("node").set_value_by_sel("ny=5", "pn", Value{pn5});
    const std::string book = workbook({{"Изм", {{1, 1, code}, {1, 2, std::string("*")}, {2, 2, std::string("pn")},
                                                {3, 1, std::string("5")}, {3, 2, 4.0}}}});
    edit_from_excel(rm(), book, "[Изм]");
    EXPECT_DOUBLE_EQ(number("node", "pn", "ny=5"), expected);
  }
}

TEST_F(EditFromExcel, MissingKeyFailsOnlyForReplaceAndNamesTheSheet) {
  // No node 987654 exists in the sample, so the key selects nothing.
  const auto book_with = [&](std::int64_t code) {
    return workbook({{"Ключи", {{1, 1, code}, {1, 2, std::string("*")}, {2, 2, std::string("pn")},
                                {3, 1, std::string("987654")}, {3, 2, 4.0}}}});
  };
  // Multiplying an empty selection is accepted silently; only the replacement below treats it as
  // an error.
  EXPECT_NO_THROW(edit_from_excel(rm(), book_with(0), "*"));
  const std::string book = book_with(1);
  const std::string error = error_of<ValueError>([&] { edit_from_excel(rm(), book, "*"); });
  // The message is nested: the sheet and book come first, then the cell with its field. Only the
  // beginning is compared, because the cause follows it.
  EXPECT_TRUE(error.starts_with("Ошибка выполнения задания листа Ключи книги " + book +
                                ": Лист \"Ключи\", строка 3, ячейка B3 («pn»): "))
      << error;
  const std::string wrong_code = error_of<ValueError>([&] {
    edit_from_excel(rm(), workbook({{"Код", {{1, 1, std::int64_t{7}}, {1, 2, std::string("*")},
                                              {2, 2, std::string("pn")}, {3, 1, std::string("5")}, {3, 2, 1.0}}}}),
                    "*");
  });
  // Comparing with the earlier book is right here, since workbook() returns the same path each
  // time.
  EXPECT_TRUE(wrong_code.starts_with("Ошибка выполнения задания листа Код книги " + book + ": ")) << wrong_code;
  // A word where a number belongs names the cell, not only the value.
  const std::string word = error_of<ValueError>([&] {
    // Row 3 has a key but nothing in B3, which raises no error. The word is in B4, and that is the
    // cell the message must name.
    edit_from_excel(rm(), workbook({{"Слово", {{1, 1, std::int64_t{1}}, {1, 2, std::string("*")},
                                                {2, 2, std::string("pop")}, {3, 1, std::string("1")},
                                                {4, 1, std::string("1")}, {4, 2, std::string("много")}}}}),
                    "*");
  });
  EXPECT_EQ(word, "Ошибка выполнения задания листа Слово книги " + book +
                      ": Лист \"Слово\", строка 4, ячейка B4 («pop»): Значение не является числом: много");
}

TEST_F(EditFromExcel, ColumnApplicability) {
  const struct {
    // Alternatives are separated by "|" and one that fits is enough: "Летний максимум 2026 |
    // {years: 2026}" applies to the winter model through its condition alone. Empty brackets in
    // the "*[...]" form set no limit.
    const char* spec;
    bool applies;
  } cases[] = {
      {"*", true},
      {"Зимний максимум 2026 (минус 25°C)", true},
      {"Летний максимум 2026 | {years: 2026}", true},
      {"Летний максимум 2026 | {years: 2030}", false},
      {"*[2026] [зим][макс][]", true},
      {"*[2030][][][]", false},
      {"{ny=987654: pn > 0} | *", false},  // a condition that cannot be evaluated rules out the whole cell
      {"Летний", false},
  };
  // A condition that is merely false leaves the other alternatives in play, but one that cannot be
  // evaluated does not: "{ny=987654: pn > 0} | *" is refused although "*" alone would apply.
  for (const auto& c : cases) EXPECT_EQ(cor_xl::column_applies(rm(), c.spec), c.applies) << c.spec;
}

TEST_F(EditFromExcel, BracketFormNeverMatchesANonStandardName) {
  const auto path = rastr::test::copy_sample(dir_ / "other", {".rg2"}, "модель без имени");
  rastr::RastrModelGOST odd(path);
  odd.fl.load();
  // Even with every bracket empty the form fails, because it needs a name that can be split into
  // its parts. The full name on the next line still matches.
  EXPECT_FALSE(cor_xl::column_applies(odd, "*[][][][]"));
  EXPECT_TRUE(cor_xl::column_applies(odd, "модель без имени"));
}

TEST_F(EditFromExcel, NoApplicableColumnChangesNothing) {
  const double pn5 = number("node", "pn", "ny=5");
  // The code is 1, so if the column were wrongly applied pn would become 1. A book with no fitting
  // column is no error.
  const std::string book = workbook({{"Изм", {{1, 1, std::int64_t{1}}, {1, 2, std::string("Летний")},
                                              {2, 2, std::string("pn")}, {3, 1, std::string("5")}, {3, 2, 1.0}}}});
  edit_from_excel(rm(), book, "*");
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=5"), pn5);
}

TEST_F(EditFromExcel, TextCommandRowsWithSkipsAndCriteria) {
  const double pn5 = number("node", "pn", "ny=5"), pn6 = number("node", "pn", "ny=6");
  // The title in A1 selects the kind, and the commands start in row 3. Column A holds the command,
  // B the selection, C the assignment, D the years, E the season and H the additional condition.
  // The cells are listed here out of order, but their row numbers decide where they stand.
  const std::string book = workbook({{"Команды", {
      {1, 1, std::string("Выполнить изменение модели по строкам")},
      {3, 1, std::string("изменить")}, {3, 2, std::string("5")}, {3, 3, std::string("pn=pn+1")},
      {4, 1, std::string("#")}, {4, 2, std::string("5")}, {4, 3, std::string("pn=0")},
      {8, 1, std::string("# изменить")}, {8, 2, std::string("5")}, {8, 3, std::string("pn=0")},
      {9, 1, std::string("изменить #старое")}, {9, 2, std::string("6")}, {9, 3, std::string("pn=0")},
      {5, 1, std::string("изменить")}, {5, 2, std::string("5")}, {5, 3, std::string("pn=0")},
      {5, 4, std::string("2030")},  // years criterion not met
      {6, 1, std::string("изменить")}, {6, 2, std::string("5")}, {6, 3, std::string("pn=0")},
      {6, 8, std::string("{season: лет}")},  // additional condition not met
      {7, 1, std::string("изменить")}, {7, 2, std::string("6")}, {7, 3, std::string("pn=pn+2")},
      {7, 4, std::string("2026")}, {7, 5, std::string("зим")},
  }}});
  edit_from_excel(rm(), book, "*");
  // Each row to be skipped would set pn to 0, so a single one that ran would spoil the sum. For
  // node 5 only row 3 may act.
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=5"), pn5 + 1);
  // Row 7 meets both its criteria and adds 2. Row 9 comes later and would zero the value, but a #
  // anywhere in the command cell disables the row, unlike a key in a change table, where # only
  // starts a comment.
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=6"), pn6 + 2);
}

TEST_F(EditFromExcel, AFailingRowNamesTheCellToMend) {
  struct Case {
    const char* what;
    std::vector<Cell> row;  // row 3 of the sheet
    // A fragment of the message: it is searched for, because the sheet and book stand before it
    // and the cause may follow.
    const char* expected;
  };
  const Case cases[] = {
      {"misspelt command",
       {{3, 1, std::string("изменит")}, {3, 2, std::string("5")}, {3, 3, std::string("pn=1")}},
       "Лист \"Команды\", строка 3, ячейка A3 («команда»): Ошибка выполнения команды [изменит[5:pn=1]] на листе "
       "Команды: "},
      {"condition that cannot be evaluated",
       {{3, 1, std::string("изменить")}, {3, 2, std::string("5")}, {3, 3, std::string("pn=1")},
        {3, 8, std::string("{ }")}},
       "Лист \"Команды\", строка 3, ячейка H3 («Доп. условие»): Ошибка в условии"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs the title in A1, or the sheet would be rejected as an unknown kind before
    // its row is read.
    std::vector<Cell> cells{{1, 1, std::string("Выполнить изменение модели по строкам")}};
    cells.insert(cells.end(), c.row.begin(), c.row.end());
    auto wb = xlsx::Workbook::create();
    auto& ws = wb.add_sheet("Команды");
    for (const auto& cell : cells) ws.set_value(cell.row, cell.col, cell.value);
    const auto path = dir_ / "edit.xlsx";
    wb.save(path);
    const std::string error = error_of<ValueError>([&] { edit_from_excel(rm(), text::path_text(path), "*"); });
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

// A sheet of many rows sums itself up at the information level; the detail of each row is debug.
TEST_F(EditFromExcel, ManyRowsWriteOneSummaryPerSheetAtInfo) {
  // The number of rows must stay far above the limit of 20 records checked below, or the test
  // would not notice a record per row.
  constexpr std::uint32_t kRows = 400;
  auto wb = xlsx::Workbook::create();
  auto& commands = wb.add_sheet("Команды");
  commands.set_value(1, 1, std::string("Выполнить изменение модели по строкам"));
  auto& changes = wb.add_sheet("Изм");
  changes.set_value(1, 1, std::int64_t{2});
  changes.set_value(1, 2, std::string("*"));
  changes.set_value(2, 2, std::string("pn"));
  // Data begin in row 3 on both sheets, so rows 3 to 402 are filled.
  for (std::uint32_t row = 3; row < 3 + kRows; ++row) {
    commands.set_value(row, 1, std::string("изменить"));
    commands.set_value(row, 2, std::string("5"));
    commands.set_value(row, 3, std::string("pn=pn+1"));
    changes.set_value(row, 1, std::string("6"));
    changes.set_value(row, 2, 1.0);
  }
  const auto path = dir_ / "edit.xlsx";
  wb.save(path);
  // Capture starts only after the book is saved, so the records counted are those of the edit.
  test::LogCapture log;
  edit_from_excel(rm(), text::path_text(path), "*");
  const std::string text = log.text();
  std::size_t info = 0;
  // Only "info|" at the start of a line counts as a record; the same letters inside a message do
  // not.
  for (std::size_t at = 0; (at = text.find("info|", at)) != std::string::npos; ++at)
    if (at == 0 || text[at - 1] == '\n') ++info;
  EXPECT_LT(info, 20u) << "information records grow with the rows";
  EXPECT_TRUE(log.contains("Лист «Команды»: выполнено 400, пропущено по условиям 0", "info")) << text.substr(0, 2000);
  EXPECT_TRUE(log.contains("Лист «Изм»: выполнено 400", "info"));
  EXPECT_NE(text.find("debug|\nВыполнение строки: изменить[5:pn=pn+1]"), std::string::npos) << "the detail stays at debug";
}

TEST_F(EditFromExcel, TableSheetWritesRowsInItsLoadMode) {
  // Here A2 names the table and A4 the load mode, while row 1 from column B on names the fields
  // and the rows below hold the data. Mode 2 updates rows found by the key ny.
  const std::string book = workbook({{"Узлы", {
      {1, 1, std::string("Имя таблицы:")}, {2, 1, std::string("node")}, {4, 1, std::int64_t{2}},
      {1, 2, std::string("ny")}, {1, 4, std::string("pn")},  // column C has no field and is not written
      {2, 2, std::int64_t{5}}, {2, 3, std::string("мусор")}, {2, 4, 77.0},
      {3, 2, std::int64_t{6}}, {3, 4, 78.0},
  }}});
  const long nodes = table("node").size();
  edit_from_excel(rm(), book, "*");
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=5"), 77.0);
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=6"), 78.0);
  // Both keys were present already, so updating must not add rows.
  EXPECT_EQ(table("node").size(), nodes);

  // Joined rows: one new node; the row that only the mode cell uses adds nothing.
  const std::string join = workbook({{"Новые", {
      {1, 1, std::string("Имя таблицы:")}, {2, 1, std::string("node")}, {4, 1, std::int64_t{0}},
      {1, 2, std::string("ny")}, {1, 3, std::string("name")}, {2, 2, std::int64_t{777001}},
      {2, 3, std::string("Новый узел")},
  }}});
  edit_from_excel(rm(), join, "*");
  // Mode 0 adds the unknown node 777001. The mode cell in A4 stretches the sheet to row 4, yet
  // rows 3 and 4 hold no data and must not become nodes.
  EXPECT_EQ(table("node").size(), nodes + 1);
  EXPECT_EQ(as_text(value("node", "name", "ny=777001")), "Новый узел");
}

TEST_F(EditFromExcel, ImportSheetTakesRowsFromAnotherModel) {
  const auto other_path = rastr::test::copy_sample(dir_ / "other", {".rg2"});
  {
    // The inner scope ends this model's life before the import reads the file it saved.
    rastr::RastrModelGOST other(other_path);
    other.fl.load();
    (*other.tb)("node").set_value_by_sel("ny=5", "pn", Value{321.0});
    (*other.tb)("node").set_value_by_sel("ny=6", "pn", Value{654.0});
    other.fl.save(other_path);
  }
  const double pn6 = number("node", "pn", "ny=6");
  // Column A holds the source file, B the table, C the selection, D the fields, E the import type
  // as a word or a number, and F the years. A # anywhere in the file cell skips the row, so the
  // old path in row 7 is never opened.
  const std::string book = workbook({{"Импорт", {
      {1, 1, std::string("Параметры импорта из файлов RastrWin")},
      {3, 1, text::path_text(other_path)}, {3, 2, std::string("node")}, {3, 3, std::string("ny=5")},
      {3, 4, std::string("pn")}, {3, 5, std::string("Обновить")},
      {4, 1, std::string("#")}, {4, 2, std::string("node")},
      {6, 1, "# " + text::path_text(other_path)}, {6, 2, std::string("node")}, {6, 3, std::string("ny=6")},
      {6, 4, std::string("pn")}, {6, 5, std::string("Обновить")},
      {7, 1, std::string("D:\\old.rg2 #")}, {7, 2, std::string("node")},
      {5, 1, text::path_text(other_path)}, {5, 2, std::string("node")}, {5, 3, std::string("ny=6")},
      {5, 4, std::string("pn")}, {5, 5, std::int64_t{2}}, {5, 6, std::string("2030")},  // criterion not met
  }}});
  edit_from_excel(rm(), book, "*");
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=5"), 321.0);
  // Rows 5 and 6 both aim at node 6 and would bring 654. The first is stopped by its year, the
  // second by its #.
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=6"), pn6);

  // The row names a file but no table, and this is an error, not a row to skip.
  const std::string no_table = workbook({{"Импорт", {{1, 1, std::string("Параметры импорта из файлов RastrWin")},
                                                     {3, 1, text::path_text(other_path)}}}});
  EXPECT_EQ(error_of<ValueError>([&] { edit_from_excel(rm(), no_table, "*"); }),
            "Ошибка выполнения задания листа Импорт книги " + no_table + ": Таблица не указана в строке 3");
}

TEST_F(EditFromExcel, SheetSelectionAndUnknownKinds) {
  const double pn5 = number("node", "pn", "ny=5");
  const std::vector<Cell> add_one{{1, 1, std::int64_t{2}}, {1, 2, std::string("*")}, {2, 2, std::string("pn")},
                                  {3, 1, std::string("5")}, {3, 2, 1.0}};
  // The three sheets are alike and add 1 each, so the growth of pn counts how many ran.
  const std::string book = workbook({{"Первый", add_one}, {"#Черновик", add_one}, {"Второй", add_one}});
  edit_from_excel(rm(), book, "*");
  // The # before the name keeps the draft out of "*", which leaves two sheets and a growth of 2.
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=5"), pn5 + 2);
  edit_from_excel(rm(), book, "[Второй][#Черновик]");
  // Naming the draft in brackets does not run it either. Only "Второй" adds its 1, on top of the 2
  // from the first run.
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=5"), pn5 + 3);

  // The title lacks its colon, and that is enough for the kind not to be recognised.
  const std::string unknown = workbook({{"Т", {{1, 1, std::string("Имя таблицы")}}}});
  EXPECT_EQ(error_of<ValueError>([&] { edit_from_excel(rm(), unknown, "*"); }),
            "Тип задания листа Т не распознан. Доступные типы: ['Параметры импорта из файлов RastrWin', "
            "'Выполнить изменение модели по строкам', 'Имя таблицы:', 'Таблица изменений']");
  // Sheet names must stand in brackets; a bare name is refused whether or not such a sheet exists.
  EXPECT_EQ(error_of<ValueError>([&] { edit_from_excel(rm(), book, "Первый"); }),
            "Ошибка в задании, не верно указаны имена листов: Первый");
}

TEST_F(EditFromExcel, ConsumptionColumnBringsTheZoneToItsValueWhateverTheCode) {
  // A1 names no operation: the pop column still applies.
  const std::string book = workbook({{"Потребление", {{1, 1, std::string("Таблица изменений")},
                                                      {1, 2, std::string("*")}, {2, 2, std::string("pop")},
                                                      {3, 1, std::string("na=1")}, {3, 2, 420.0}}}});
  edit_from_excel(rm(), book, "*");
  EXPECT_EQ(number("area", "set_pop", "na=1"), 420);
  // The zone's pop is read only after the regime is calculated again, so the check covers the
  // solved load and not just the stored target.
  ASSERT_TRUE(rm().rgm());
  // The tolerance is 0.03 %, about 0.13 either side of 420.
  EXPECT_LE(std::abs(420 / number("area", "pop", "na=1") - 1), 0.0003);
}

TEST_F(EditFromExcel, BadSheetsEndTheEditNamingTheSheet) {
  const double pn5 = number("node", "pn", "ny=5");
  // Faults of different kinds: an unknown field in a table and in a change table, a source file
  // that is not there, an unknown import type, and a change table whose A1 gives no operation. The
  // last fails for pn, while the pop column above works without a code.
  const struct {
    const char* sheet;
    std::vector<Cell> cells;
  } cases[] = {
      {"Поле", {{1, 1, std::string("Имя таблицы:")}, {2, 1, std::string("node")}, {4, 1, std::int64_t{2}},
                {1, 2, std::string("ny")}, {1, 3, std::string("нет_поля")}, {2, 2, std::int64_t{5}}, {2, 3, 1.0}}},
      {"Поле2", {{1, 1, std::int64_t{1}}, {1, 2, std::string("*")}, {2, 2, std::string("нет_поля")},
                 {3, 1, std::string("5")}, {3, 2, 1.0}}},
      {"Файл", {{1, 1, std::string("Параметры импорта из файлов RastrWin")},
                {3, 1, text::path_text(dir_ / "нет.rg2")}, {3, 2, std::string("node")},
                {3, 5, std::string("Обновить")}}},
      {"Тип", {{1, 1, std::string("Параметры импорта из файлов RastrWin")}, {3, 1, text::path_text(path_)},
               {3, 2, std::string("node")}, {3, 5, std::string("слить")}}},
      {"Без кода", {{1, 1, std::string("Таблица изменений")}, {1, 2, std::string("*")}, {2, 2, std::string("pn")},
                    {3, 1, std::string("5")}, {3, 2, 1.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    const std::string book = workbook({{c.sheet, c.cells}});
    // The common Error is expected here, so the test does not depend on which kind of error each
    // cause raises.
    const std::string error = error_of<Error>([&] { edit_from_excel(rm(), book, "*"); });
    EXPECT_TRUE(error.starts_with("Ошибка выполнения задания листа " + std::string(c.sheet) + " книги " + book + ": "))
        << error;
  }
  // None of the failed sheets may have touched node 5, though several of them aim at it.
  EXPECT_DOUBLE_EQ(number("node", "pn", "ny=5"), pn5);
}

}  // namespace
}  // namespace velto
