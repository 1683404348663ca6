// The short-circuit workbooks: titles from a panel's pattern, the pivot options, rounding, row order,
// the revisions of the table kinds and the calculation and technical-requirement workbooks.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/tkz/pivot_options.h"
#include "domain/tkz/pivot_table_service.h"
#include "domain/tkz/tkz_tables.h"
#include "domain/tkz/tkz_title_pattern.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/work_db_fixture.h"
#include "support/error_of.h"
#include "tkz_fixture.h"
#include "vocabulary/constants/panels/keys_tkz.h"

namespace velto::tkz {
namespace {

using velto::test::error_of;

// The text shared by both pattern errors, blank and without a number, so that the expected
// messages below differ only in their beginnings.
const std::string kHint =
    "Ожидается непустая строка с номером в квадратных скобках, например: \"Таблица [1]\", \"И 2[1]\", \"В.[1]\".";
// Tells the user which panel and field to correct. It must equal what pattern_source builds from
// the two names, which the test below checks.
const std::string kSource = "панель «Расчёт ТКЗ (таблицы)», поле «Шаблон названия таблицы»";

// Covers reading the number from a pattern, putting a number into it and the two ways in which a
// pattern is refused.
TEST(TkzTitlePattern, NumbersAndErrors) {
  // The first bracketed number counts: 5, not 7. Without one the result is 1, or the fallback
  // passed as the second argument.
  EXPECT_EQ(extract_table_num("Таблица [5] – Токи [7]"), 5);
  EXPECT_EQ(extract_table_num("Таблица без номера"), 1);
  EXPECT_EQ(extract_table_num("", 3), 3);
  // Outer blanks are trimmed and both places with [5] are replaced, not only the first.
  EXPECT_EQ(title_from_pattern("  Таблица [5] – Токи ([5])  ", kSource), "Таблица 5 – Токи (5)");
  // A number passed by the caller wins over the one in the pattern, which is how a second table
  // gets the next number.
  EXPECT_EQ(title_from_pattern("Таблица [5] – Токи", kSource, 6), "Таблица 6 – Токи");
  // Only brackets that hold a plain number are replaced, so [Г.1.] keeps its brackets while [2]
  // becomes 3. The text in braces gives way to the last argument.
  EXPECT_EQ(title_from_pattern("[Г.1.][2] - Проверка {оборудование}", kSource, 3, "выключателей"),
            "[Г.1.]3 - Проверка выключателей");
  EXPECT_EQ(pattern_source("Расчёт ТКЗ (таблицы)", "Шаблон названия таблицы"), kSource);
  // A pattern of blanks counts as empty. The error for a pattern without a number quotes it
  // untrimmed, so the user sees exactly what was typed.
  EXPECT_EQ(error_of<ValueError>([] { title_from_pattern("   ", kSource); }),
            "Шаблон имени таблицы пуст. " + kHint + " Настройка: " + kSource + ".");
  EXPECT_EQ(error_of<ValueError>([] { title_from_pattern(" Таблица 1 ", kSource); }),
            "Неверный формат шаблона имени таблицы: ' Таблица 1 '. " + kHint + " Настройка: " + kSource + ".");
}

// Starts from an empty mapping, so the first checks show the defaults for absent keys: the data
// frame pivot and no source data.
TEST(TkzPivotOptions, CustomSwitchChoosesTheNativePivot) {
  yaml::Node values = yaml::Node::mapping();
  auto options = read_pivot_options<KeyPanelTKZ>(values);
  EXPECT_EQ(options.pivot_method, PivotMethod::FRAME);
  EXPECT_FALSE(options.save_source_data);
  values.set("CUSTOM_PIVOT", true);
  values.set("SAVE_SOURCE_DATA", true);
  // Read through the other panel's key type on purpose: both panels must use the same key texts
  // for these options.
  options = read_pivot_options<KeyPanelTKZTT>(values);
  EXPECT_EQ(options.pivot_method, PivotMethod::EXCEL);
  EXPECT_TRUE(options.save_source_data);
}

// Builds a small node table with the real titles, because rounding and dashes are chosen by column
// title. Values in a row must follow this order of columns.
DataTable node_frame(const Rows& rows) {
  return DataTable::from_rows({"Номер узла", "Наименование объекта", "Номинальное напряжение, кВ", "I(1), кА",
                               "Ta(0) экв, c", "Ta экв, c"},
                              rows);
}

// Runs one set of three nodes through ordering, rounding and the revisions of both node tables, so
// that their different treatment of the same zero current can be compared.
TEST(TkzTableKinds, RoundingRowOrderAndRevisions) {
  // Wraps a value under its own type. The node numbers are therefore given as std::int64_t, which
  // makes their column an integer one.
  const auto v = [](auto x) { return Value{x}; };
  using I = std::int64_t;
  // Rows are out of order on purpose, and node 2 has a zero one-phase current but a nonzero Ta(0),
  // the case on which the two revisions differ.
  const DataTable data = node_frame({{v(I{3}), v(std::string("ПС Б")), v(110.0), v(0.25), v(0.123456), v(0.05)},
                                     {v(I{1}), v(std::string("ПС А")), v(110.0), v(0.35), v(0.00005), v(0.04)},
                                     {v(I{2}), v(std::string("ПС А")), v(220.0), v(0.0), v(0.5), v(0.03)}});
  const TkzNode node;
  // Sorts by object name ascending, then by voltage descending, so ПС А at 220 kV comes before ПС
  // А at 110 kV.
  const DataTable ordered = node.order_rows_for_pivot(data, node.node_row_fields());
  EXPECT_EQ(as_int(ordered.at(0, "Номер узла")), 2) << "ПС А 220 kV, ПС А 110 kV, ПС Б 110 kV";
  EXPECT_EQ(as_int(ordered.at(1, "Номер узла")), 1);
  EXPECT_EQ(as_int(ordered.at(2, "Номер узла")), 3);

  const DataTable rounded = node.round_data(data);
  // Currents keep one decimal and time constants four, so 0.123456 becomes 0.1235. A decimal such
  // as 0.35 is rounded by its stored binary value.
  EXPECT_EQ(as_double(rounded.at(0, "I(1), кА")), 0.2) << "half to even";
  EXPECT_EQ(as_double(rounded.at(1, "I(1), кА")), 0.3) << "0.35 is stored below the half";
  EXPECT_EQ(as_double(rounded.at(0, "Ta(0) экв, c")), 0.1235);
  EXPECT_EQ(as_double(rounded.at(1, "Ta(0) экв, c")), 0.0001) << "5e-05 is stored above the half";
  // Rounding must leave the node numbers integers; as doubles they would no longer be the same
  // kind of key.
  EXPECT_EQ(rounded.type(0), ColumnType::Int);

  const DataTable tt = TkzNodeTT{}.data_revision(data);
  // In the requirements table a zero one-phase current dashes its time constant too, although 0.5
  // is stored there.
  EXPECT_EQ(as_text(tt.at(2, "I(1), кА")), "-");
  EXPECT_EQ(as_text(tt.at(2, "Ta(0) экв, c")), "-");
  EXPECT_EQ(as_double(tt.at(0, "I(1), кА")), 0.2);
  EXPECT_EQ(as_double(tt.at(0, "Ta(0) экв, c")), 0.1235);
  // The calculation table too: a bus without a one-phase fault has no one-phase current, not 0.0 kA.
  const DataTable calculation = TkzNode{}.data_revision(data);
  EXPECT_EQ(as_text(calculation.at(2, "I(1), кА")), "-");
  EXPECT_EQ(as_double(calculation.at(0, "I(1), кА")), 0.2);
  // Here only the current is dashed and Ta(0) keeps its 0.5, unlike in the requirements table.
  EXPECT_EQ(as_double(calculation.at(2, "Ta(0) экв, c")), 0.5);

  // Without an argument the title takes number 1.
  EXPECT_EQ(TkzNodeTT{}.get_title(),
            "Таблица 1 – Результаты расчетов токов КЗ на объектах рассматриваемой сети Технические требования к "
            "оборудованию.");
  EXPECT_EQ(TkzVetv{}.get_title(7),
            "Таблица 7 – Результаты расчетов токов КЗ на объектах рассматриваемой сети (в присоединениях).");
  // Clearing times need three decimals, while currents are shown with one.
  EXPECT_EQ(TkzVetv{}.precision_of("tоткл.прис., c"), 3);
  EXPECT_EQ(TkzVetv{}.precision_of("tоткл., c"), 3);
  EXPECT_EQ(TkzVetv{}.precision_of("I(3) в прис."), 1);
}

// Each test starts from stored results of two models and builds workbooks from the database alone,
// without a model in memory.
class TkzWorkbooks : public velto::test::WorkDbTest {
 protected:
  void SetUp() override { test::store_two_source_results(dir.path(), db); }

  // Every cell text of a sheet.
  static std::vector<std::string> texts(const xlsx::Worksheet& ws) {
    // Numbers are turned into display text as well, so a year can be looked up as "2026" whatever
    // type its cell has.
    std::vector<std::string> out;
    ws.for_each_cell([&](xlsx::CellRef, const xlsx::CellValue& value) { out.push_back(xlsx::to_display_text(value)); });
    return out;
  }
  // Compares whole cells, so a title that is only part of a cell's text is not found.
  static bool holds(const std::vector<std::string>& cells, const std::string& text) {
    return std::find(cells.begin(), cells.end(), text) != cells.end();
  }

  // Only a path: the file appears when a pivot is written, which lets a test check that none was.
  // It relies on dir of the base class, which is constructed first.
  std::filesystem::path book = dir / "Расчетные значения ТКЗ.xlsx";
};

TEST_F(TkzWorkbooks, CalculationTablesNumberedFromThePattern) {
  // The counter is shared by the instances and grows through the whole test process, so the test
  // compares it with its earlier value and not with a fixed number.
  const int nodes_before = TkzNode{}.sheet_counter();
  // The two flags ask for the node table and the connection table. The node table takes 5 from the
  // pattern and the connection table the next number, 6.
  PivotTableService::create_calc_pivots(book, true, true, "Таблица [5] – Токи КЗ", PivotMethod::FRAME, false);
  EXPECT_EQ(TkzNode{}.sheet_counter(), nodes_before + 1);
  auto wb = xlsx::Workbook::open(book);
  EXPECT_EQ(wb.sheet_names(), (std::vector<std::string>{"Таблица_узлы_ТКЗ", "Таблица_ветви_ТКЗ"}));
  const auto node_cells = texts(wb.sheet("Таблица_узлы_ТКЗ"));
  const auto vetv_cells = texts(wb.sheet("Таблица_ветви_ТКЗ"));
  EXPECT_TRUE(holds(node_cells, "Таблица 5 – Токи КЗ"));
  // One pattern for both: the connection table says its currents are the connections'.
  EXPECT_TRUE(holds(vetv_cells, "Таблица 6 – Токи КЗ (в присоединениях)."));
  EXPECT_TRUE(holds(node_cells, "2026"));
  EXPECT_TRUE(holds(node_cells, "2030"));
  EXPECT_TRUE(holds(node_cells, "I(3ф), кА"));
  // The fault's own row is stored among the connections but must not appear as one in the
  // workbook.
  EXPECT_FALSE(holds(vetv_cells, "КЗ в узле"));
  // The connections have no names of their own: each keeps a row of its own, named by its ends.
  for (const char* connection : {"ПС Альфа - ПС Гамма", "ПС Гамма - ПС Бета", "ПС Гамма - ПС Гамма"})
    EXPECT_TRUE(holds(vetv_cells, connection)) << connection;

  // Only the connection table: it takes the pattern's own number.
  const auto only_vetv = dir / "ветви.xlsx";
  // With the node table switched off no number is used up before the connections, so they take 5
  // and not 6.
  PivotTableService::create_calc_pivots(only_vetv, false, true, "Таблица [5] – Токи КЗ", PivotMethod::FRAME, false);
  auto wb2 = xlsx::Workbook::open(only_vetv);
  EXPECT_EQ(wb2.sheet_names(), (std::vector<std::string>{"Таблица_ветви_ТКЗ"}));
  EXPECT_TRUE(holds(texts(wb2.sheet(0)), "Таблица 5 – Токи КЗ (в присоединениях)."));
}

// A second circuit beside line (1,3), neither of them named: each keeps its row, named with its circuit number.
class TkzParallelCircuits : public velto::test::WorkDbTest {};

// Two circuits with the same ends would share one label and merge into a single pivot row, so the
// circuit number has to become part of the name.
TEST_F(TkzParallelCircuits, UnnamedCircuitsOfTheSameEndsKeepRowsOfTheirOwn) {
  auto inputs = test::two_source_inputs();
  // A copy of the first line that differs only in its circuit number; the same ends and no name
  // are what make the labels collide.
  engine::NetworkBranch second = inputs.network.branches.front();
  second.parallel = 1;
  // The second circuit has to be added to the network's branches and to the model's own branches
  // alike.
  inputs.network.branches.push_back(second);
  inputs.branches.push_back(inputs.branches.front());
  auto model = test::two_source_model(dir.path(), "Модель 2026", inputs);
  model->id = 1;
  // Selects the nodes with a positive number, so that each connection gets its rows.
  model->ensure_tkz_calculated("ny>0");
  TKZSaveToDB::save_to_db(db, *model);
  // This fixture has no TearDown of its own, so the shared patterns are cleared here.
  rastr::RastrFile::patterns.reset();
  sql::SaveOptions options;
  options.if_exists = sql::IfExists::Append;
  sql::save_to_sqlite(db, "Models",
                      DataTable::from_rows({"rm_id", "Имя файла", "Год"},
                                           {{Value{std::int64_t{1}}, Value{std::string("Модель 2026")}, Value{std::string("2026")}}}),
                      options);
  const auto book = dir / "ветви.xlsx";
  PivotTableService::create_calc_pivots(book, false, true, "Таблица [5] – Токи КЗ", PivotMethod::FRAME, false);
  auto wb = xlsx::Workbook::open(book);
  std::vector<std::string> cells;
  wb.sheet(0).for_each_cell([&](xlsx::CellRef, const xlsx::CellValue& value) { cells.push_back(xlsx::to_display_text(value)); });
  const auto holds = [&](const std::string& text) { return std::find(cells.begin(), cells.end(), text) != cells.end(); };
  EXPECT_TRUE(holds("ПС Альфа - ПС Гамма (0)"));
  EXPECT_TRUE(holds("ПС Альфа - ПС Гамма (1)"));
  // The label without a number must be gone, or one circuit would still be hidden under it. The
  // line to ПС Бета has no twin and keeps its plain label.
  EXPECT_FALSE(holds("ПС Альфа - ПС Гамма"));
  EXPECT_TRUE(holds("ПС Гамма - ПС Бета"));
}

TEST_F(TkzWorkbooks, TechnicalRequirementsDashTheNodesWithoutOnePhaseFaults) {
  const auto tt = dir / "ТКЗ тех. требования.xlsx";
  // Only node 4 is selected, the 35 kV node without a one-phase fault, so the dash must come from
  // its row. An empty pattern gives the table's own title.
  PivotTableService::create_tt_pivots(tt, true, "", PivotMethod::FRAME, false, PanelNodePairs{{1, 4}, {2, 4}});
  auto wb = xlsx::Workbook::open(tt);
  ASSERT_EQ(wb.sheet_names(), (std::vector<std::string>{"Таблица_ТКЗ_узлы_тех_требования"}));
  const auto cells = texts(wb.sheet(0));
  EXPECT_TRUE(holds(cells, TkzNodeTT{}.get_title()));
  EXPECT_TRUE(holds(cells, "-"));
  EXPECT_TRUE(holds(cells, "Iоткл., кА"));
}

// Outside Windows a request for a native pivot must still give a workbook, with a message that
// says so. On Windows the body is empty and the test passes.
TEST_F(TkzWorkbooks, CustomPivotsOffWindowsTakeTheDataFrameRoute) {
#ifndef _WIN32
  // Drops messages left by earlier tests, because exactly one row is expected below.
  CalcMessagesCollector::clear();
  PivotTableService::create_calc_pivots(book, true, false, "", PivotMethod::EXCEL, false);
  auto wb = xlsx::Workbook::open(book);
  EXPECT_TRUE(wb.has_sheet("Таблица_узлы_ТКЗ"));
  EXPECT_TRUE(holds(texts(wb.sheet("Таблица_узлы_ТКЗ")), TkzNode{}.get_title()));
  // Messages are held in memory until the flush, so it has to come before the query.
  CalcMessagesCollector::flush();
  const DataTable stored = sql::get_df_from_sql_query("SELECT \"Сообщение\" FROM Calc_Messages", db);
  ASSERT_EQ(stored.row_count(), 1u);
  EXPECT_EQ(as_text(stored.at(0, 0)), "Сводные таблицы Excel доступны только на Windows: построена статическая сводная.");
#endif
}

// Covers two ways to end without a file: a refused pattern throws, while missing results return
// quietly.
TEST_F(TkzWorkbooks, BadPatternsAndMissingResultsWriteNoWorkbook) {
  EXPECT_EQ(error_of<ValueError>([&] {
              // Two blanks are an error, although an empty string is accepted and means the
              // default title.
              PivotTableService::create_calc_pivots(book, true, false, "  ", PivotMethod::FRAME, false);
            }),
            "Шаблон имени таблицы пуст. " + kHint + " Настройка: " + kSource + ".");
  EXPECT_NE(error_of<ValueError>([&] {
              PivotTableService::create_tt_pivots(book, true, "Таблица", PivotMethod::FRAME, false);
            }).find("Настройка: панель «Расчёт ТКЗ (тех. требований)», поле «Шаблон названия таблицы»."),
            std::string::npos);
  // The pattern has to be checked before anything is written, or a failed call would leave a
  // workbook behind.
  EXPECT_FALSE(std::filesystem::exists(book));

  const velto::test::TempDir empty;
  // Points the work database at a file that does not exist. The path is captured by value, so the
  // source keeps its own copy.
  work_database::set_path_source([p = empty / "Данные.db"] { return p; });
  PivotTableService::create_calc_pivots(book, true, true, "", PivotMethod::FRAME, false);
  EXPECT_FALSE(std::filesystem::exists(book));
}

}  // namespace
}  // namespace velto::tkz
