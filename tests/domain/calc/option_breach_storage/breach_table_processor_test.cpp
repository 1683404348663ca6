/*
 * Checks how a table of breaches becomes a workbook with one pivot per situation type, and how
 * each pivot is numbered and recorded in the appendix. The fixture writes the models, combinations
 * and actions to a temporary database; LoadDataCalc then opens it, and the processor uses it to
 * give each breach row its type. Each call returns the path of the saved workbook, which the tests
 * reopen to compare its sheets with the records kept in the appendix. The last two tests call the
 * helpers for hiding data sheets and ordering types directly.
 */
#include "domain/calc/option_breach_storage/breach_table_processor.h"

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/with_disable/load_data_calc.h"
#include "infrastructure/office/pivot_creators.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/values.h"

namespace velto {
namespace {

using test::i;
using test::t;

// A run database of one model with three situations of the types "РО", "НР" and "Р".
class BreachTableProcessorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source captures the fixture, so TearDown must clear it before the fixture is destroyed.
    work_database::set_path_source([this] { return dir_ / "Данные.db"; });
    TableDB("Models").save_df(DataTable::from_rows({"rm_id", "Имя файла", "Год", "РБУ", "Тег сезон", "Темп.(°C)"},
                                                   {{i(1), t("2026 зима.rg2"), i(2026), t("зима"), t("-"), i(-25)}}));
    // The comb_id values 1, 2 and 3 carry the types "РО", "НР" and "Р", deliberately not in the
    // order in which the pivots are expected.
    TableDB("Combinations")
        .save_df(DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС", "АО", "Ремонт", "Кол. откл. эл."},
                                      {{i(1), i(1), t("РО"), t("АО Л-1 в схеме ремонта Л-2."), t("Л-1"), t("Л-2"), i(2)},
                                       {i(1), i(2), t("НР"), t("Нормальная схема сети."), Value(), Value(), i(0)},
                                       {i(1), i(3), t("Р"), t("Ремонт Л-3."), Value(), t("Л-3"), i(1)}}));
    TableDB("Actions").save_df(DataTable::from_rows({"rm_id", "comb_id", "action_id", "last_action", "Контроль ДТН"},
                                                    {{i(1), i(1), i(1), i(1), t("да")},
                                                     {i(1), i(2), i(1), i(1), t("да")},
                                                     {i(1), i(3), i(1), i(1), t("да")}}));
    appendix_ = manager_.create_appendix(
        "Приложение В Результаты расчетов установившихся электроэнергетических режимов в табличном виде",
        notes::AppendixType::TABLES);
    // The [1] is the place of the number: it becomes 2.1 for the first pivot of table 2, or just 1
    // when the table has a single pivot.
    appendix_->name_tables.set_pattern("Таблица В.[1] - Сводные данные результатов расчетов электроэнергетических режимов.");
  }
  void TearDown() override { work_database::set_path_source({}); }

  // One row per situation of the fixture, matched by rm_id, comb_id and action_id. The loadings
  // are rounded percentages of the limits: 700 / 600 gives 117 and 700 / 650 gives 108.
  static DataTable high_i() {
    return DataTable::from_rows({"Контролируемые элементы", "s_key", "i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av",
                                 "rm_id", "comb_id", "action_id"},
                                {{t("Л-5"), t("1,2,0"), i(700), i(600), i(117), i(650), i(108), i(1), i(1), i(1)},
                                 {t("Л-5"), t("1,2,0"), i(640), i(600), i(107), i(650), i(98), i(1), i(2), i(1)},
                                 {t("Л-6"), t("3,4,0"), i(500), i(450), i(111), i(480), i(104), i(1), i(3), i(1)}});
  }

  test::TempDir dir_;
  notes::AppendixManager manager_;
  std::shared_ptr<notes::AppendixBase> appendix_;
};

TEST_F(BreachTableProcessorTest, OnePivotPerTypeInTypeOrderNumberedUnderTheTable) {
  LoadDataCalc ldb(dir_ / "Данные.db");
  BreachTableProcessor processor(PivotCreatorFactory::create(PivotMethod::FRAME), dir_.path());
  // Uses up number 1, so the table made below must become 2 and its pivots 2.1 to 2.3; this shows
  // that the processor continues the appendix's numbering and does not restart it.
  appendix_->name_tables.next_num();  // a NOT_MODELED table took В.1

  const auto path = processor.process("HIGH_I", high_i(), ldb, PivotMethod::FRAME, true, *appendix_);

  // The file name carries the number of the whole table, 2, and not that of a single pivot.
  EXPECT_EQ(text::path_text(path.filename()), "Приложение В Таблицы В.2 Сводные данные (HIGH_I).xlsx");
  auto book = xlsx::Workbook::open(path);
  for (const std::string name : {"Сводная_HIGH_I_НР", "Сводная_HIGH_I_Р", "Сводная_HIGH_I_РО"}) {
    ASSERT_TRUE(book.has_sheet(name)) << name;
    EXPECT_EQ(book.sheet_state(name), xlsx::SheetState::visible) << name;
  }
  // Each type has a pair of sheets: the visible pivot and the hidden sheet with its data, whose
  // name is the same without the "Сводная_" prefix.
  for (const std::string name : {"HIGH_I_НР", "HIGH_I_Р", "HIGH_I_РО"}) {
    ASSERT_TRUE(book.has_sheet(name)) << name;
    EXPECT_EQ(book.sheet_state(name), xlsx::SheetState::hidden) << name;
  }

  const auto& records = appendix_->name_tables.tables_info;
  // The rows arrive as "РО", "НР", "Р", yet the records follow the fixed order of types, and the
  // numbers 2.1 to 2.3 follow that order too.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]->number.as_text(), "2.1");
  EXPECT_EQ(records[0]->name,
            "Таблица В.2.1 - Сводные данные результатов расчетов электроэнергетических режимов. Нормальная схема "
            "электрической сети. Превышение допустимой токовой нагрузки.");
  // The record names the data sheet and not the pivot sheet, so code that looks a sheet up by this
  // name gets the hidden one.
  EXPECT_EQ(records[0]->sheet_name, "HIGH_I_НР");
  EXPECT_EQ(records[1]->sheet_name, "HIGH_I_Р");
  EXPECT_EQ(records[2]->number.as_text(), "2.3");
  EXPECT_EQ(records[2]->sheet_name, "HIGH_I_РО");
  EXPECT_EQ(records[2]->path_xl, path);
}

TEST_F(BreachTableProcessorTest, WithoutTypesASinglePivotTakesTheTableNumber) {
  LoadDataCalc ldb;  // no situations to join: the rows carry no type
  BreachTableProcessor processor(PivotCreatorFactory::create(PivotMethod::FRAME), dir_.path());
  // The year and file name are given in the rows themselves, since there is no database here to
  // supply them.
  DataTable data = DataTable::from_rows(
      {"Контролируемые элементы", "s_key", "psech", "pmax", "dP", "Год", "Имя файла", "rm_id", "comb_id", "action_id"},
      {{t("Сечение 1"), i(1), i(510), i(500), i(10), i(2026), t("a.rg2"), i(1), i(1), i(1)}});

  const auto path = processor.process("HIGH_SECTION", data, ldb, PivotMethod::FRAME, false, *appendix_);

  EXPECT_EQ(text::path_text(path.filename()), "Приложение В Таблицы В.1 Сводные данные (HIGH_SECTION).xlsx");
  auto book = xlsx::Workbook::open(path);
  EXPECT_TRUE(book.has_sheet("Сводная_HIGH_SECTION"));
  ASSERT_EQ(appendix_->name_tables.tables_info.size(), 1u);
  // With one pivot there is no second level in the number and no type in the name: the caption
  // goes straight from the pattern to the kind of breach.
  EXPECT_EQ(appendix_->name_tables.tables_info[0]->name,
            "Таблица В.1 - Сводные данные результатов расчетов электроэнергетических режимов. Превышение МДП.");
  EXPECT_EQ(appendix_->name_tables.tables_info[0]->sheet_name, "HIGH_SECTION");
}

// Situation types are the user's text: one with "/", "[", ":" and 40 characters still gets its sheets,
// and two that differ only after the 31st character get two each.
TEST_F(BreachTableProcessorTest, LongTypesWithForbiddenCharactersGetSheetsOfTheirOwn) {
  // Both texts have 40 characters and differ only in the last one. A sheet name may have at most
  // 31 characters, so plain cutting would give both types the same name.
  const std::string first = "Ремонт/отключение [Л-1]: схема ремонта 1";
  const std::string second = "Ремонт/отключение [Л-1]: схема ремонта 2";
  // Takes the place of the situations written by SetUp and keeps comb_id 1 to 3, so the rows of
  // high_i still find their situations. It has to happen before LoadDataCalc opens the database.
  TableDB("Combinations")
      .save_df(DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС", "АО", "Ремонт", "Кол. откл. эл."},
                                    {{i(1), i(1), Value(first), t("Ремонт Л-1."), Value(), t("Л-1"), i(1)},
                                     {i(1), i(2), Value(second), t("Ремонт Л-2."), Value(), t("Л-2"), i(1)},
                                     {i(1), i(3), t("Р"), t("Ремонт Л-3."), Value(), t("Л-3"), i(1)}}));
  LoadDataCalc ldb(dir_ / "Данные.db");
  BreachTableProcessor processor(PivotCreatorFactory::create(PivotMethod::FRAME), dir_.path());

  const auto path = processor.process("HIGH_I", high_i(), ldb, PivotMethod::FRAME, true, *appendix_);

  auto book = xlsx::Workbook::open(path);
  // Three types with a pivot sheet and a data sheet each make six; a name clash between the two
  // long types would leave fewer.
  EXPECT_EQ(book.sheet_count(), 6u);
  for (const std::string& name : book.sheet_names()) EXPECT_NO_THROW(xlsx::check_sheet_name(name)) << name;
  const auto& records = appendix_->name_tables.tables_info;
  ASSERT_EQ(records.size(), 3u);
  // The known type "Р" comes first, so the two long types are records 1 and 2.
  EXPECT_NE(records[1]->sheet_name, records[2]->sheet_name);
  for (const auto& record : records) {
    // The sheet name is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(record->sheet_name);
    EXPECT_TRUE(book.has_sheet(*record->sheet_name)) << *record->sheet_name;
  }
}

TEST(BreachHideDataTables, AFailureIsLoggedAndTheWorkbookKept) {
  test::TempDir dir;
  const auto path = dir / "book.xlsx";
  {
    auto book = xlsx::Workbook::create();
    book.add_sheet("HIGH_I");
    book.save(path);
  }
  // The capture must exist before the call, or the logged error would be missed.
  test::LogCapture log;
  // The only sheet is a data sheet: hiding it would leave no visible sheet.
  EXPECT_NO_THROW(hide_data_tables(path));
  // The expected text ends with a colon and a blank because the reason for the failure follows it;
  // the test does not depend on the wording of that reason.
  EXPECT_TRUE(log.contains("Не удалось скрыть листы в файле " + text::path_text(path) + ": ", "error"));
  // Opening the file again proves that it is still readable and that the sheet was not left hidden
  // on disk.
  EXPECT_EQ(xlsx::Workbook::open(path).sheet_state("HIGH_I"), xlsx::SheetState::visible);
}

TEST(BreachTypesOrder, KnownTypesFirstThenOthersByFirstAppearance) {
  const DataTable data =
      DataTable::from_rows({"Тип СРС"}, {{t("-")}, {t("РО")}, {t("НР")}, {t("X")}, {t("Р")}, {t("РО")}});
  // "РО" occurs twice but is listed once. "-" is the first row, yet it comes after the known types
  // and before "X", which appears later.
  EXPECT_EQ(ordered_types_srs(data, "Тип СРС"), (std::vector<std::string>{"НР", "Р", "РО", "-", "X"}));
}

}  // namespace
}  // namespace velto
