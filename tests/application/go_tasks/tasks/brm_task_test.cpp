// The panel task "БРМ" at the end of the run: the workbook's titles from the panel's table patterns,
// and the pattern parser's error reported with the panel's name.

#include "application/go_tasks/tasks/brm_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/xlsx/workbook.h"
#include "infrastructure/concurrency/exchange.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/error_of.h"
#include "support/temp_dir.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

// Gives the task a temporary result folder and a small work database. Tests can then call
// end_all_process on stored rows directly, or first fill the tables by running a model.
class BrmTask : public ::testing::Test {
 protected:
  void SetUp() override {
    // PATHS_WORK is global; the whole object is kept so that TearDown can put every path back.
    saved_paths_ = PATHS_WORK;
    // The workbook is written to this folder, which is where the tests look for it.
    PATHS_WORK.dir_result_date = dir_.path();
    // The lambda holds this fixture's address, so TearDown must clear it before the fixture is
    // destroyed.
    work_database::set_path_source([this] { return dir_ / text::to_path("Данные.db"); });
    TableDB("Balance_Q").save_df(DataTable::from_rows({"name", "area_qn"}, {{Value("Зима 2026"), Value(10.0)}}));
    // rm_id 1 links this model name to the voltage row stored in Range_U below.
    TableDB("Models").save_df(DataTable::from_rows({"rm_id", "Наименование режима"}, {{Value(1), Value("Зима 2026")}}));
    TableDB("Range_U").save_df(DataTable::from_rows({"ny", "uhom", "name", "dname", "vras", "rm_id"},
                                                    {{Value(1), Value(110.0), Value("А"), Value(""), Value(115.0), Value(1)}}));
  }
  void TearDown() override {
    work_database::set_path_source({});
    PATHS_WORK = saved_paths_;
  }

  // Panel values in which only the balance title pattern varies. The number in square brackets is
  // the table's number: "Таблица [2] - Анализ" becomes the title "Таблица 2 - Анализ".
  static DataPanel panel(const std::string& balance_pattern) {
    return DataPanel("2 БРМ", yaml::Node::mapping({{"DISABLE_PANEL", false},
                                                   {"SELECTION", ""},
                                                   {"TABLE_NAME_BALANCE", balance_pattern},
                                                   {"TABLE_NAME_VOLTAGE", "Таблица [2] - Анализ"},
                                                   {"SPLIT_BY_YEAR", true}}));
  }

  velto::test::TempDir dir_;
  PathManagerWork saved_paths_;
};

// No model is run here: the workbook is built only from the rows SetUp stored.
TEST_F(BrmTask, WorkbookTitlesFromThePatterns) {
  const DataPanel values = panel("Таблица [1] - Баланс реактивной мощности, Мвар");
  GoBRM task(BasePanelKwargs(values, std::make_shared<const TaskAll>()));
  task.end_all_process(values);
  xlsx::Workbook book = xlsx::Workbook::open(dir_ / text::to_path("Таблицы БРМ.xlsx"));
  ASSERT_EQ(book.sheet_names(), (std::vector<std::string>{"Таблица БРМ", "Таблица диапазон U"}));
  // Cells are addressed by row and column from 1. The balance title stands in the first column and
  // the voltage title in the second.
  EXPECT_EQ(std::get<std::string>(book.sheet(0).value(1, 1)), "Таблица 1 - Баланс реактивной мощности, Мвар");
  EXPECT_EQ(std::get<std::string>(book.sheet(1).value(1, 2)), "Таблица 2 - Анализ");
}

// A pattern without a bracketed number cannot be parsed. The error must carry the panel's name
// without the "2" of its key.
TEST_F(BrmTask, PatternWithoutNumberFailsWithThePanelName) {
  const DataPanel values = panel("Таблица - Баланс");
  GoBRM task(BasePanelKwargs(values, std::make_shared<const TaskAll>()));
  const std::string message = velto::test::error_of<std::exception>([&] { task.end_all_process(values); });
  // rfind from position 0 tests that the message begins with this text; what the parser adds after
  // it is left open.
  EXPECT_EQ(message.rfind("Ошибка панели [БРМ] при завершении главного процесса. [", 0), 0u) << message;
  // The failure must not leave a workbook behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ / text::to_path("Таблицы БРМ.xlsx")));
}

// Saving tables with columns but no rows takes the place of the rows from SetUp, so there is
// nothing to put on either sheet.
TEST_F(BrmTask, NothingStoredNoWorkbook) {
  TableDB("Balance_Q").save_df(DataTable::from_rows({"name"}, {}));
  TableDB("Range_U").save_df(DataTable::from_rows({"ny"}, {}));
  const DataPanel values = panel("Таблица [1] - Баланс");
  GoBRM(BasePanelKwargs(values, std::make_shared<const TaskAll>())).end_all_process(values);
  EXPECT_FALSE(std::filesystem::exists(dir_ / text::to_path("Таблицы БРМ.xlsx")));
}

// A selection the calculation package refuses comes back with the panel's name.
TEST_F(BrmTask, RefusedSelectionNamesThePanel) {
  // The templates must be in place before a model is loaded. They are static, so the test resets
  // them at its end.
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  rastr::RastrModel rm(rastr::test::copy_sample(dir_ / "rm", {".rg2"}));
  rm.fl.load();
  DataPanel values = panel("Таблица [1] - Баланс");
  // The doubled equals sign makes the selection invalid, as a selection is written "na=1". The
  // error arises in run, so its prefix differs from that of end_all_process.
  values.values().set("SELECTION", "na==1");
  GoBRM task(BasePanelKwargs(values, std::make_shared<const TaskAll>()));
  LocalExchange exchange;
  const std::string message = velto::test::error_of<std::exception>([&] { task.run(rm, exchange); });
  EXPECT_EQ(message.rfind("Панель [БРМ]. [", 0), 0u) << message;
  rastr::RastrFile::patterns.reset();
}

// A model saved without a solution (flat voltages): the voltages stored are those of the regime the task
// calculates, not the flat ones of the file.
TEST_F(BrmTask, AModelWithoutASolutionIsCalculatedFirst) {
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  const auto sample = rastr::test::copy_sample(dir_ / "rm", {".rg2"});
  // Both maps are keyed by node number: the voltage after the calculation, and the nominal one
  // that a flat start would show.
  std::map<std::int64_t, double> solved, nominal;
  {
    // A separate copy in memory is solved for reference and closed with this block. It is never
    // saved, so the file still holds the original model for the task.
    rastr::RastrModel reference(sample);
    reference.fl.load();
    ASSERT_TRUE(reference.rgm());
    // Values come back in the order of the column list: row[0] is ny, row[1] vras, row[2] uhom.
    for (const auto& row : reference.tb->node().get_array("ny,vras,uhom", std::string())) {
      solved[as_int(row[0])] = as_double(row[1]);
      nominal[as_int(row[0])] = as_double(row[2]);
    }
  }
  rastr::RastrModel rm(sample);
  rm.fl.load();
  // Every node gets its nominal voltage, and the next line gives it a zero angle, which wipes out
  // the solution stored in the sample.
  rm.tb->node().calc_sel("", "vras", Value(std::string("uhom")));
  rm.tb->node().calc_sel("", "delta", Value(0.0));
  // Drops the row from SetUp, so the rows read back below come from this run.
  TableDB("Range_U").save_df(DataTable::from_rows({"ny"}, {}));
  const DataPanel values = panel("Таблица [1] - Баланс");
  GoBRM task(BasePanelKwargs(values, std::make_shared<const TaskAll>()));
  LocalExchange exchange;
  task.run(rm, exchange);
  const DataTable stored = TableDB("Range_U").get_df();
  ASSERT_GT(stored.row_count(), 0u);
  for (std::size_t r = 0; r < stored.row_count(); ++r) {
    const std::int64_t ny = as_int(stored.at(r, "ny"));
    // The limit of 0.05 is tight enough to tell a solved voltage from a nominal one. A node
    // missing from the reference makes at() throw, which fails the test.
    EXPECT_NEAR(as_double(stored.at(r, "vras")), solved.at(ny), 0.05) << "node " << ny;
  }
  // The workbook as written: each class's highest and lowest voltage is that of the solved regime.
  task.end_all_process(values);
  xlsx::Workbook book = xlsx::Workbook::open(dir_ / text::to_path("Таблицы БРМ.xlsx"));
  const xlsx::Worksheet& voltages = book.sheet("Таблица диапазон U");
  std::size_t extremes = 0, off_flat = 0;
  // Row 1 holds the title, and node rows are looked for from row 3.
  for (std::uint32_t r = 3; r <= voltages.max_row(); ++r) {
    const std::string ny = xlsx::to_display_text(voltages.value(r, 1));
    // A row without a node number has no voltage to compare.
    if (ny.empty()) continue;
    const std::int64_t node = std::stoll(ny);
    const double shown = std::stod(xlsx::to_display_text(voltages.value(r, 3)));
    EXPECT_NEAR(shown, solved.at(node), 0.5) << "node " << ny;
    ++extremes;
    // Counts voltages clearly away from nominal: 115 shown at a 110 node differs by 5 and counts,
    // 110.4 does not.
    if (std::fabs(shown - nominal.at(node)) > 1.0) ++off_flat;
  }
  // Without this check a sheet with no node rows would pass, as the loop would compare nothing.
  EXPECT_GT(extremes, 0u);
  // If every shown voltage were close to nominal, the comparison above could not tell a solved
  // regime from a flat one.
  EXPECT_GT(off_flat, 0u) << "the solved voltages of the sample read as its classes";
  rastr::RastrFile::patterns.reset();
}

// A model whose regime does not converge: its balance and voltages are those stored in it, and the final
// messages say that they are no solution.
TEST_F(BrmTask, ARegimeThatDoesNotConvergeIsToldInTheFinalMessages) {
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  rastr::RastrModel rm(rastr::test::copy_sample(dir_ / "rm", {".rg2"}));
  rm.fl.load();
  // Forty times the load, active here and reactive below, is more than the network can carry, so
  // the calculation finds no solution.
  rm.tb->node().calc_sel("", "pn", Value(std::string("pn*40")));
  rm.tb->node().calc_sel("", "qn", Value(std::string("qn*40")));
  const DataPanel values = panel("Таблица [1] - Баланс");
  GoBRM task(BasePanelKwargs(values, std::make_shared<const TaskAll>()));
  LocalExchange exchange;
  // The collector is shared, so messages left by earlier tests are removed before the run.
  CalcMessagesCollector::clear();
  task.run(rm, exchange);
  // Collected messages reach the table only on flush, so it has to come before the read.
  CalcMessagesCollector::flush();
  const DataTable messages = TableDB("Calc_Messages").get_df();
  std::vector<std::string> told;
  for (std::size_t r = 0; r < messages.row_count(); ++r)
    if (const std::string text = as_text(messages.at(r, "Сообщение")); text.find("не является решением") != std::string::npos)
      told.push_back(text);
  // The warning must be given once for the model, not once for each table filled from it.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told.front().find("Модель «" + rm.nm().name + "»: режим не рассчитывается"), std::string::npos) << told.front();
  // SetUp stored one row, so a count above 1 shows that the run stored its voltages although the
  // regime failed.
  EXPECT_GT(TableDB("Range_U").get_df().row_count(), 1u);
  rastr::RastrFile::patterns.reset();
}

}  // namespace
}  // namespace velto
