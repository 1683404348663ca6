// The end half of the violation store: appendix of tables and one workbook per stored violation table.

#include "application/options/calc/breach_storage_end.h"

#include <gtest/gtest.h>

#include <set>

#include "application/go_tasks/manager_go_task.h"
#include "core/error/error.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/with_disable/load_data_calc.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/temp_dir.h"
#include "support/values.h"

namespace velto {
namespace {

using test::i;
using test::t;
namespace stdfs = std::filesystem;


// Runs the option against a small database in a temporary directory, which is also the result
// directory. SetUp stores one model with two outages and one row in each of two violation tables.
// A test that needs other rows saves the table again, which replaces it, before it makes its
// LoadDataCalc.
class BreachStorageEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // PATHS_WORK is global, so the whole object is copied before the change; without the restore
    // in TearDown later tests would write into this test's directory.
    saved_paths_ = PATHS_WORK;
    PATHS_WORK.dir_result_date = dir_.path();
    // Must come before the first TableDB below: those objects name only a table, and this source
    // tells them the file. It is the same path the tests pass to LoadDataCalc.
    work_database::set_path_source([this] { return dir_ / text::to_path("Данные.db"); });
    TableDB("Models").save_df(DataTable::from_rows({"rm_id", "Имя файла", "Год", "РБУ"},
                                                   {{i(1), t("2026 зима.rg2"), i(2026), t("зима")}}));
    TableDB("Combinations")
        .save_df(DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС", "АО"},
                                      {{i(1), i(1), t("О"), t("АО Л-1."), t("Л-1")},
                                       {i(1), i(2), t("О"), t("АО Л-2."), t("Л-2")}}));
    // The violation rows point at a situation by rm_id, comb_id and action_id: HIGH_I below
    // belongs to 1, 1, 1 (outage of Л-1), NOT_MODELED to 1, 2, 1 (outage of Л-2).
    TableDB("Actions").save_df(
        DataTable::from_rows({"rm_id", "comb_id", "action_id", "last_action", "Номер СРС"},
                             {{i(1), i(1), i(1), i(1), t("М1.1.1")}, {i(1), i(2), i(1), i(1), t("М1.2.1")}}));
    // 700 over the limit of 600 is 117 %, and over the emergency limit of 650 still 108 %, so this
    // row counts as an exceedance after an outage too.
    TableDB("HIGH_I").save_df(DataTable::from_rows(
        {"Контролируемые элементы", "s_key", "i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av", "rm_id", "comb_id",
         "action_id"},
        {{t("Л-5"), t("1,2,0"), i(700), i(600), i(117), i(650), i(108), i(1), i(1), i(1)}}));
    TableDB("NOT_MODELED")
        .save_df(DataTable::from_rows({"NOT_MODELED", "Контролируемые элементы", "rm_id", "comb_id", "action_id"},
                                      {{i(1), t("-"), i(1), i(2), i(1)}}));
  }
  void TearDown() override {
    // The installed lambda holds this fixture's address, so it is dropped before the fixture is
    // destroyed.
    work_database::set_path_source({});
    PATHS_WORK = saved_paths_;
  }

  // The option keeps the address of tasks_, so it must not outlive the fixture; the tests use it
  // as a temporary inside one statement.
  BreachStorageEndMainProcess option(bool custom_pivot) {
    yaml::Node values = yaml::Node::mapping(
        {{"DISABLE_PANEL", false},
         {"APPENDIX_TITLE", "Приложение В Результаты расчетов установившихся электроэнергетических режимов в табличном виде"},
         {"PATTERN_NAME", "Таблица В.[1] - Сводные данные результатов расчетов электроэнергетических режимов."},
         {"CUSTOM_PIVOT", custom_pivot}});
    EndMainProcessOptionKwargs kwargs;
    kwargs.KEY_MANAGER = &tasks_;
    kwargs.data_panel = DataPanel("3 Сводные таблицы с нарушениями", std::move(values));
    return BreachStorageEndMainProcess(std::move(kwargs));
  }

  // Declared first and so destroyed last, after the members that may still refer to the directory.
  velto::test::TempDir dir_;
  PathManagerWork saved_paths_;
  ManagerGoTask tasks_;
  notes::AppendixManager appendices_;
};

// SetUp saves HIGH_I before NOT_MODELED, yet NOT_MODELED is expected first: the numbering follows
// the registry, not the order of storing.
TEST_F(BreachStorageEnd, EveryStoredTableGetsItsWorkbookInRegistryOrder) {
  LoadDataCalc ldb(dir_ / text::to_path("Данные.db"));
  EndMainProcessContext ctx;
  ctx.load_data_calc = &ldb;
  ctx.appendix_manager = &appendices_;
  // The native pivot asked for off Windows: built as the static pivot with its own layout.
  option(true).save_result_processes(ctx);

  const auto tables = appendices_.get_appendix_by_type(notes::AppendixType::TABLES);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->get_letter(), "В");
  const auto& records = tables[0]->name_tables.tables_info;
  // The first part of a record's number is the one in its workbook's name: 2.1 lies in the file
  // with "В.2". The sheet name is the table's name plus the outage type "О" from Combinations.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->number.as_text(), "1.1");
  EXPECT_EQ(records[0]->sheet_name, "NOT_MODELED_О");
  EXPECT_EQ(records[1]->number.as_text(), "2.1");
  EXPECT_EQ(records[1]->sheet_name, "HIGH_I_О");
  EXPECT_EQ(text::path_text(records[1]->path_xl->filename()), "Приложение В Таблицы В.2 Сводные данные (HIGH_I).xlsx");
  ASSERT_TRUE(stdfs::exists(dir_ / text::to_path("Приложение В Таблицы В.1 Сводные данные (NOT_MODELED).xlsx")));
  auto book = xlsx::Workbook::open(*records[1]->path_xl);
  // Inside the workbook the sheet has the prefix "Сводная_" before the record's sheet_name.
  EXPECT_TRUE(book.has_sheet("Сводная_HIGH_I_О"));
}

// The pivots are titled as exceedances: a loading within the emergency limit after an outage is no row
// of them, and a table without any exceedance takes no number and writes no workbook.
TEST_F(BreachStorageEnd, PivotsHoldOnlyLoadingsOverTheLimitOfTheSchemeType) {
  // Both rows are over 600, the limit without an emergency allowance. After an outage 650 decides:
  // Л-5 with 700 is at 108 % and stays, Л-6 with 640 is at 98 % and drops out.
  TableDB("HIGH_I").save_df(DataTable::from_rows(
      {"Контролируемые элементы", "s_key", "i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av", "rm_id", "comb_id",
       "action_id"},
      {{t("Л-5"), t("1,2,0"), i(700), i(600), i(117), i(650), i(108), i(1), i(1), i(1)},
       {t("Л-6"), t("3,4,0"), i(640), i(600), i(107), i(650), i(98), i(1), i(2), i(1)}}));
  // 44 is 110 % of 40 but only 91.7 % of the emergency 48, so the single row drops out and HIGH_S
  // is left with nothing to show.
  TableDB("HIGH_S").save_df(DataTable::from_rows(
      {"Контролируемые элементы", "s_key", "s_nom", "s_ddn", "s_adn", "s", "s_zag", "s_zag_av", "rm_id", "comb_id",
       "action_id"},
      {{t("Т-1"), t("7,8,0"), i(40), 40.0, 48.0, 44.0, 110.0, 91.7, i(1), i(1), i(1)}}));
  LoadDataCalc ldb(dir_ / text::to_path("Данные.db"));
  EndMainProcessContext ctx;
  ctx.load_data_calc = &ldb;
  ctx.appendix_manager = &appendices_;
  option(false).save_result_processes(ctx);

  const auto& records = appendices_.get_appendix_by_type(notes::AppendixType::TABLES)[0]->name_tables.tables_info;
  // NOT_MODELED from SetUp and HIGH_I; a third record would mean that HIGH_S took a number.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]->sheet_name, "HIGH_I_О");
  EXPECT_FALSE(stdfs::exists(dir_ / text::to_path("Приложение В Таблицы В.3 Сводные данные (HIGH_S).xlsx")));
  auto book = xlsx::Workbook::open(*records[1]->path_xl);
  std::set<std::string> texts;
  // Cells hold variants, so numbers are passed over and only the strings collected. The search
  // covers the whole sheet and does not depend on where the pivot puts the element names.
  book.sheet("Сводная_HIGH_I_О").for_each_cell([&](xlsx::CellRef, const xlsx::CellValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) texts.insert(*text);
  });
  EXPECT_TRUE(texts.contains("Л-5"));
  EXPECT_FALSE(texts.contains("Л-6"));
}

// A run without any exceedance registers no tables appendix, so the note cites none.
TEST_F(BreachStorageEnd, WithoutAnyExceedanceNoAppendixIsRegistered) {
  // Only the row within the emergency limit (98 %) replaces the one from SetUp.
  TableDB("HIGH_I").save_df(DataTable::from_rows(
      {"Контролируемые элементы", "s_key", "i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av", "rm_id", "comb_id",
       "action_id"},
      {{t("Л-6"), t("3,4,0"), i(640), i(600), i(107), i(650), i(98), i(1), i(2), i(1)}}));
  // Emptied as well, because the row from SetUp would be enough for a workbook and with it an
  // appendix.
  TableDB("NOT_MODELED")
      .save_df(DataTable::from_rows({"NOT_MODELED", "Контролируемые элементы", "rm_id", "comb_id", "action_id"}, {}));
  LoadDataCalc ldb(dir_ / text::to_path("Данные.db"));
  EndMainProcessContext ctx;
  ctx.load_data_calc = &ldb;
  ctx.appendix_manager = &appendices_;
  option(false).save_result_processes(ctx);

  EXPECT_TRUE(appendices_.get_appendix_by_type(notes::AppendixType::TABLES).empty());
  EXPECT_FALSE(appendices_.get_first_letter_by_type(notes::AppendixType::TABLES));
  // Looks for any workbook, not for one name, so a file written under an unexpected number fails
  // the test too.
  for (const auto& entry : stdfs::directory_iterator(dir_.path()))
    EXPECT_NE(entry.path().extension(), ".xlsx") << text::path_text(entry.path());
}

// The appendix manager is given, so the run data is the one thing this context lacks compared with
// the other tests.
TEST_F(BreachStorageEnd, WithoutLoadedRunDataTheStepFails) {
  EndMainProcessContext ctx;
  ctx.appendix_manager = &appendices_;
  EXPECT_THROW(option(false).save_result_processes(ctx), ValueError);
}

}  // namespace
}  // namespace velto
