/*
 * Checks the reactive power balance from its stored rows to the spreadsheet and the Word tables.
 * The tests put models into the Balance_Q table, call the BalanceQ builders, and read back what
 * these produce. Both outputs follow the same list of rows, but the sheet hides four of them where
 * the Word table leaves them out. The year found in a model's name decides which sheet or table
 * the model goes to when the output is split.
 */
#include "domain/calc/brm/balance_q.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/docx/document.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/brm/brm_fixture.h"
#include "infrastructure/office/excel_to_word.h"

namespace velto::brm {
namespace {

using test::BrmTablesTest;

// A year must stand as a word of its own. A letter or underscore next to it spoils the match, so
// "2026г" gives 0, and "12026" is passed over in favour of 2030. Zero means that no year was
// found.
TEST(ExtractYear, FirstWholeWordOfTwentyAndTwoDigits) {
  const std::vector<std::pair<std::string, std::int64_t>> cases{
      {"Зимний максимум нагрузки 2026 г (-25°C).", 2026},
      {"2027 лето", 2027},
      {"Зима 2026г", 0},
      {"Зима_2026", 0},
      {"12026 и 2030", 2030},
      {"1999 и 2100", 0},
      {"режим (2028)", 2028},
      {"", 0},
  };
  for (const auto& [text, year] : cases) EXPECT_EQ(extract_year(text), year) << text;
}

class BalanceQSheet : public BrmTablesTest {
 protected:
  // qn 100, line 10, transformers 5, no-load 2, reactors 7, absorbing compensators -3,
  // plants 80, banks 12.5, qmin -20, qmax 60, charging 30.
  static std::vector<double> values(double shift = 0) {
    // The order is the one listed above and must stay in step with add_balance(). The shift
    // changes the load alone, so that two models can be told apart.
    return {100 + shift, 10, 5, 2, 7, -3, 80, 12.5, -20, 60, 30};
  }
};

TEST_F(BalanceQSheet, TitlesCommentsFormulasAndStyles) {
  // The models are stored in reverse order of name, so the column check below proves the sorting.
  add_balance("Б 2026", values(1));
  add_balance("А 2026", values());
  const auto path = dir_ / "book.xlsx";
  BalanceQ::save_to_xl(path);

  xlsx::Workbook book = xlsx::Workbook::open(path);
  ASSERT_EQ(book.sheet_names(), std::vector<std::string>{"Таблица БРМ"});
  xlsx::Worksheet& ws = book.sheet("Таблица БРМ");
  EXPECT_EQ(std::get<std::string>(ws.value(1, 1)), BalanceQ::DEFAULT_TITLE);
  // Sheet row 2 belongs to ROWS[0], hence the offset of 2 wherever a row number is turned into a
  // title.
  for (std::uint32_t row = 2; row <= 18; ++row)
    EXPECT_EQ(std::get<std::string>(ws.value(row, 1)), BalanceQ::ROWS[row - 2].title);
  EXPECT_EQ(ws.comment({5, 1}), "потери в ЛЭП: \nCalc(sum,area,dq_line,vibor)");
  EXPECT_EQ(ws.comment({10, 1}), "Calc(sum,node,qg,(pg>0.1|pg<-0.1) & vibor)");
  // Row 4 is a sum of rows 5 to 7 and has no selection expression of its own to show.
  EXPECT_FALSE(ws.comment({4, 1}));

  // Models by name: А first.
  EXPECT_EQ(std::get<std::string>(ws.value(2, 2)), "А 2026");
  EXPECT_EQ(std::get<std::string>(ws.value(2, 3)), "Б 2026");
  EXPECT_DOUBLE_EQ(std::get<double>(ws.value(3, 2)), 100);
  EXPECT_DOUBLE_EQ(std::get<double>(ws.value(8, 2)), 10);  // reactors minus absorbing compensators
  // Row 16 is generation minus consumption. Rows 17 and 18 do the same with the lowest and highest
  // generation, rows 12 and 13, in place of the plants in row 10, and they leave out the banks in
  // row 11.
  const std::vector<std::pair<std::uint32_t, std::string>> formulas{
      {4, "B5+B6+B7"}, {9, "B3+B4+B8"}, {15, "B10+B14+B11"}, {16, "-B9+B15"}, {17, "-B9+B12+B14"}, {18, "-B9+B13+B14"}};
  for (const auto& [row, formula] : formulas) EXPECT_EQ(ws.formula({row, 2}), formula) << row;
  // The second model's formulas must point to its own column C.
  EXPECT_EQ(ws.formula({16, 3}), "-C9+C15");

  EXPECT_EQ(ws.row_height(2), 140);
  EXPECT_EQ(ws.column_width(1), 40);
  EXPECT_EQ(ws.style({2, 2}).alignment.text_rotation, 90);
  for (std::uint32_t row = 2; row <= 18; ++row) {
    const xlsx::Style style = ws.style({row, 3});
    EXPECT_EQ(style.font.name, "Times New Roman");
    EXPECT_EQ(style.border.left.style, "thin");
    const bool bold = row == 9 || row == 15 || row == 16;
    // Hidden rows are the two generation limits and the two flows built on them. They are also the
    // rows with a solid fill.
    const bool hidden = row == 12 || row == 13 || row == 17 || row == 18;
    EXPECT_EQ(style.font.bold, bold) << row;
    EXPECT_EQ(ws.row_hidden(row), hidden) << row;
    EXPECT_EQ(style.fill.pattern == "solid", hidden) << row;
    // Row 2 holds the model names, so the number format is checked from row 3 on.
    if (row > 2) { EXPECT_EQ(style.number_format, "0"); }
  }
  EXPECT_TRUE(ws.style({3, 1}).alignment.wrap_text);
}

TEST_F(BalanceQSheet, FormulaRowsCarryTheirValuesIntoReadersAndTheWordExport) {
  // The banks are 12 here, not 12.5, which makes every sum a whole number that can be compared
  // with the Word text without rounding.
  add_balance("А 2026", {100, 10, 5, 2, 7, -3, 80, 12, -20, 60, 30});
  const auto path = dir_ / "Таблицы БРМ.xlsx";
  BalanceQ::save_to_xl(path);

  // (sheet row, value): losses, consumption, generation, the external flows.
  const std::vector<std::pair<std::uint32_t, double>> sums{{4, 17}, {9, 127}, {15, 122}, {16, -5}, {17, -117}, {18, -37}};
  {
    xlsx::Workbook book = xlsx::Workbook::open(path);
    xlsx::Worksheet& ws = book.sheet(std::string(BalanceQ::SHEET_NAME));
    for (const auto& [row, value] : sums) {
      // A formula cell must also hold its calculated value, because a reader that does not
      // calculate would otherwise find nothing there.
      EXPECT_EQ(ws.value({row, 2}), xlsx::CellValue{value}) << row;
      EXPECT_TRUE(ws.formula({row, 2})) << row;
    }
  }

  excel_insert_in_word(path, "", std::nullopt, std::nullopt, /*paste_as_picture=*/false, /*save_pdf=*/false,
                       /*save_docx=*/true, std::nullopt, dir_ / "word");
  std::vector<std::filesystem::path> documents;
  // The name of the exported document is not assumed; the folder is searched and must hold exactly
  // one.
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "word"))
    if (entry.path().extension() == ".docx") documents.push_back(entry.path());
  ASSERT_EQ(documents.size(), 1u);
  docx::Document document(documents[0]);
  auto tables = document.tables();
  ASSERT_EQ(tables.size(), 1u);
  std::map<std::string, std::string> shown;  // the row title and the model's value
  // The first column is the key, so the values can be looked up by title wherever the row lands in
  // Word.
  for (int r = 0; r < tables[0].row_count(); ++r) shown[tables[0].cell(r, 0).text()] = tables[0].cell(r, 1).text();
  for (const auto& [row, value] : sums) {
    const std::string title(BalanceQ::ROWS[row - 2].title);
    const bool hidden = row == 17 || row == 18;
    if (hidden) {
      EXPECT_FALSE(shown.count(title)) << title;
    } else {
      // A title missing from the document gives an empty string here and so fails the comparison.
      EXPECT_EQ(shown[title], std::to_string(static_cast<int>(value))) << title;
    }
  }
}

TEST_F(BalanceQSheet, SplitByYearGivesASheetPerYearOnlyWithSeveralYears) {
  add_balance("Зима 2026", values());
  add_balance("Лето 2026", values());
  add_balance("Зима 2027", values());
  const auto path = dir_ / "book.xlsx";
  BalanceQ::save_to_xl(path, "Т", true);
  xlsx::Workbook book = xlsx::Workbook::open(path);
  ASSERT_EQ(book.sheet_names(), (std::vector<std::string>{"Таблица БРМ (2026 г)", "Таблица БРМ (2027 г)"}));
  EXPECT_EQ(std::get<std::string>(book.sheet(0).value(1, 1)), "Т (2026 г)");
  // Two models of 2026 fill columns 2 and 3 of the first sheet, while 2027 has one model and stops
  // at column 2.
  EXPECT_TRUE(book.sheet(0).has_cell({2, 3}));
  EXPECT_FALSE(book.sheet(1).has_cell({2, 3}));

  // All in one year: the plain sheet and title.
  TableDB("Balance_Q").save_df(DataTable::from_rows({"name"}, {{Value("Зима 2026")}}));
  // The single row saved above replaces the three models, and this call writes over the earlier
  // workbook. Splitting is still asked for but has no effect with one year.
  BalanceQ::save_to_xl(path, "Т", true);
  xlsx::Workbook single = xlsx::Workbook::open(path);
  EXPECT_EQ(single.sheet_names(), std::vector<std::string>{"Таблица БРМ"});
  EXPECT_EQ(std::get<std::string>(single.sheet(0).value(1, 1)), "Т");
}

TEST_F(BalanceQSheet, NothingWithoutRows) {
  const auto path = dir_ / "book.xlsx";
  // With an empty table no file is made at all, and the Word builders below return nothing instead
  // of an empty table.
  BalanceQ::save_to_xl(path);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(BalanceQ::build_word_table_data());
  EXPECT_FALSE(BalanceQ::build_word_tables_by_year());
}

TEST_F(BalanceQSheet, WordTableLeavesOutHiddenRowsAndRoundsHalfToEven) {
  // Only load and line losses are given; the other columns count as zero. Both values end in a
  // half, so 12.5 goes down to 12 and 13.5 up to 14.
  add_balance("Зима 2026", {12.5, 13.5});
  const auto table = BalanceQ::build_word_table_data("Подпись");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->text_at("caption"), "Подпись");
  const auto& header = table->list_at("header_rows").front().as_list();
  ASSERT_EQ(header.size(), 2u);
  EXPECT_EQ(header[0].as_text(), "Наименование");
  EXPECT_EQ(header[1].as_text(), "Зима 2026");
  EXPECT_EQ(table->list_at("vertical_text_columns").size(), 1u);
  const auto& rows = table->list_at("rows");
  // ROWS has 17 items. The first is the heading row with the model names and four are hidden,
  // which leaves 12.
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0].as_list()[0].as_text(), "Реактивная мощность нагрузки");
  EXPECT_EQ(rows[0].as_list()[1].as_text(), "12");  // qn 12.5
  EXPECT_EQ(rows[1].as_list()[1].as_text(), "14");  // losses 13.5 + 0 + 0
  // The sum holds the no-load losses too, so it is no "load" loss.
  EXPECT_EQ(rows[1].as_list()[0].as_text(), "Потери реактивной мощности");
  EXPECT_EQ(rows[4].as_list()[0].as_text(), "потери Х.Х. в трансформаторах");
  for (const auto& row : rows) {
    const std::string title = row.as_list()[0].as_text();
    EXPECT_EQ(title.find("Минимальная генерация"), std::string::npos);
    EXPECT_EQ(title.find("при максимальной"), std::string::npos);
  }
  // The external flow: -(12.5 + 13.5) + 0.
  EXPECT_EQ(rows.back().as_list()[0].as_text(), BalanceQ::ROWS[14].title);
  EXPECT_EQ(rows.back().as_list()[1].as_text(), "-26");
}

TEST_F(BalanceQSheet, WordTablesByYearWithTheYearZeroAmongYears) {
  add_balance("Зима 2026", values());
  add_balance("Зима 2027", values());
  add_balance("Без года", values());
  const auto tables = BalanceQ::build_word_tables_by_year();
  ASSERT_TRUE(tables);
  ASSERT_EQ(tables->size(), 3u);
  // A model without a year is not dropped: it gets a table under key 0, ahead of the real years.
  EXPECT_EQ(tables->begin()->first, 0);
  // One title column and one model: the other years' models must not appear in this table.
  EXPECT_EQ(tables->at(2027).list_at("header_rows").front().as_list().size(), 2u);

  TableDB("Balance_Q").save_df(DataTable::from_rows({"name"}, {{Value("Без года")}}));
  const auto single = BalanceQ::build_word_tables_by_year();
  ASSERT_TRUE(single);
  ASSERT_EQ(single->size(), 1u);
  // Even when no model has a year, the result is one table under key 0 and not an empty answer.
  EXPECT_EQ(single->begin()->first, 0);
}

}  // namespace
}  // namespace velto::brm
