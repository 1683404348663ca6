// The parameter printout: labels with element names, repeated keys, faulty tasks, the missing
// section file, and the way from the accumulator through the work database to the workbook.

#include <gtest/gtest.h>

#include "command_fixture.h"
#include "core/data/excel_read.h"
#include "core/error/error.h"
#include "core/sqlite/sql.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model_formulas/print_parameters.h"

namespace velto::rastr {
namespace {

using velto::test::error_of;

// The accumulator is static in ManagerPrintParameters and the result folder sits in the global
// PATHS_WORK, so both outlive a test. The fixture clears the first and redirects the second into
// the temporary folder before the test, then undoes both.
class Printout : public test::SampleModel {
 protected:
  void SetUp() override {
    SampleModel::SetUp();
    ManagerPrintParameters::clear();
    saved_result_ = PATHS_WORK.dir_result_date;
    PATHS_WORK.dir_result_date = dir_ / "run";
    std::filesystem::create_directories(PATHS_WORK.dir_result_date);
  }
  void TearDown() override {
    ManagerPrintParameters::clear();
    PATHS_WORK.dir_result_date = saved_result_;
    SampleModel::TearDown();
  }
  std::vector<std::string> column_names(const DataTable& t) {
    std::vector<std::string> names;
    // A column key can have several parts; the first one is the visible column name.
    for (const auto& key : t.keys()) names.push_back(as_text(key.parts().front()));
    return names;
  }
  std::filesystem::path saved_result_;
};

TEST_F(Printout, LabelsAndFaults) {
  ManagerPrintParameters::add(rm(), "1; 1: pn / sechen.ns=2: psech");
  // The same task added again gives a second row of values, not new value columns.
  ManagerPrintParameters::add(rm(), "1; 1: pn / sechen.ns=2: psech");
  const auto tables = ManagerPrintParameters::get_dict_df();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].first, "Value_parameters_1");
  const DataTable& values = tables[0].second;
  EXPECT_EQ(values.row_count(), 2u);
  const auto names = column_names(values);
  EXPECT_EQ(names.front(), "rm_id");
  // A label is the element's name followed by key and parameter in brackets: key 1 with pn becomes
  // "ГРЭС-1 500 (1_pn)". The section keeps its selection text as the key.
  EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
            (std::vector<std::string>{"ГРЭС-1 500 (1_pn)", "Юг – Центр (sechen.ns=2_psech)"}));
  EXPECT_EQ(tables[1].first, "list_parameters");
  EXPECT_EQ(tables[1].second.at(0, 1), Value{std::string("1; 1: pn / sechen.ns=2: psech")});

  EXPECT_NE(error_of<ValueError>([&] { ManagerPrintParameters::add(rm(), "1: pn; 2: qn"); }).find("одно двоеточие"),
            std::string::npos);
  EXPECT_EQ(error_of<ValueError>([&] { ManagerPrintParameters::add(rm(), "  "); }),
            "Ошибка: не указаны входные параметры.");
  // A value that is not text is a TypeError, while faulty text is a ValueError.
  EXPECT_EQ(error_of<TypeError>([&] { ManagerPrintParameters::add(rm(), Value{std::int64_t{1}}); }),
            "Ошибка: неверный тип данных.");
  EXPECT_EQ(error_of<ValueError>([&] { ManagerPrintParameters::add(rm(), "1: nope"); }),
            "В таблице node отсутствует поле nope.");

  // This copy comes without its .sch file: a section parameter is refused, but the node parameter
  // added at the end must still pass.
  const auto plain_path = test::copy_sample(dir_ / "plain", {".rg2"});
  RastrModelGOST plain(plain_path);
  plain.fl.load();
  EXPECT_EQ(error_of<ValueError>([&] { ManagerPrintParameters::add(plain, "sechen.ns=2: psech"); }),
            "Не загружен файл *.sch для вывода параметров");
  ManagerPrintParameters::add(plain, "1: uhom");
}

TEST_F(Printout, NothingPrintedWritesNothing) {
  const auto db = dir_ / "run/Данные.db";
  // With an empty accumulator neither step may create its file, and the second must cope with a
  // database that does not exist.
  ManagerPrintParameters::save_parameters_in_db(db);
  ManagerPrintParameters::save_parameters_from_db_in_excel(db);
  EXPECT_FALSE(std::filesystem::exists(db));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "run/Вывод параметров РМ.xlsx"));
}

TEST_F(Printout, TwoModelsThroughTheDatabaseIntoTheWorkbook) {
  const auto db = dir_ / "run/Данные.db";
  // One loaded model plays two by changing its id between the additions.
  rm().id = 1;
  ManagerPrintParameters::add(rm(), "5: pn");
  ManagerPrintParameters::save_parameters_in_db(db);
  // Saving empties the accumulator; otherwise the second save would carry the first model's row
  // again and the sheet would not end with two rows.
  EXPECT_EQ(ManagerPrintParameters::size(), 0u);
  rm().id = 2;
  ManagerPrintParameters::add(rm(), "5: pn");
  ManagerPrintParameters::save_parameters_in_db(db);
  ManagerPrintParameters::save_parameters_from_db_in_excel(db);

  const auto workbook = dir_ / "run/Вывод параметров РМ.xlsx";
  const DataTable list = read_excel_sheet(workbook, "list_parameters");
  EXPECT_EQ(list.row_count(), 1u);  // the repeated row of the second model is dropped
  const DataTable values = read_excel_sheet(workbook, "Value_parameters_1");
  EXPECT_EQ(values.row_count(), 2u);
  const auto names = column_names(values);
  EXPECT_EQ(names.back(), "ПС Северная 220 (5_pn)");
  // Row 1 is the second model, and the last column is its pn at node 5.
  EXPECT_EQ(as_double(values.at(1, values.column_count() - 1)), 60.0);
}

}  // namespace
}  // namespace velto::rastr
