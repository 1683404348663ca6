/*
 * Checks how the end of a calc run turns the stored CD_ tables of two models into numbered Excel
 * tables of an appendix. The fixture fills a small work database; each test that supplies run data
 * opens it through LoadDataCalc, passes it with an appendix manager in the context and calls
 * save_result_processes(). The results are then read from the appendix records, from the files on
 * disk or from the cells of a workbook. Both models share one element and have one each of their
 * own, which is what makes the joining of columns visible. The remaining tests cover numbering
 * that continues from earlier tables, a title without a letter and a context without data.
 */
#include "application/options/calc/fill_table_end.h"

#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/with_disable/load_data_calc.h"
#include "support/panel_defaults.h"
#include "support/tables_cd_fixture.h"
#include "vocabulary/constants/calc_tables.h"

namespace velto {
namespace {


// Two models, each with an I and a U table of one normal-scheme and one outage situation.
class FillTableEnd : public test::TablesCdTest {
 protected:
  void SetUp() override {
    TablesCdTest::SetUp();
    // The regime names end in a full stop on purpose: the file names expected below drop it, while
    // the table caption keeps it.
    TableDB("Models").save_df(DataTable::from_rows(
        {"rm_id", "Имя файла", "Наименование режима"},
        {{test::i(1), test::t("2026 зима max.rg2"), test::t("Зимний максимум 2026 г.")}, {test::i(2), test::t("2026 лето max.rg2"), test::t("Летний максимум 2026 г.")}}));
    // Both models get the same layout and differ in the second element, so a table joined from
    // them has three element columns, not two or four.
    for (const int rm_id : {1, 2}) {
      const std::string id = std::to_string(rm_id);
      const std::string second = rm_id == 1 ? "Л-2" : "Л-3";
      // The strings listed first identify the columns. Л-1 has the key 1,2,0 in both models and so
      // shares a column, whereas the second elements have different keys and stay apart.
      test::store_cd_table("CD_I_" + id, {"1,2,0", rm_id == 1 ? "3,4,0" : "5,6,0"},
                           {test::cd_header("Контролируемые элементы", {test::t("Л-1"), Value(second)}),
                            test::cd_header("ДДТН, А", {test::r(600), test::r(400)}), test::cd_header("АДТН, А", {test::r(700), test::r(500)}),
                            test::cd_header("groupid", {test::r(0), test::r(0)}),
                            {"НР", "Нормальная схема сети.", id + ".1.1", "Iрасч.,A", {test::r(300), test::r(100)}},
                            {"НР", "Нормальная схема сети.", id + ".1.1", "Iзагр. ддтн,%", {test::r(50), test::r(25)}},
                            {"НР", "Нормальная схема сети.", id + ".1.1", "Iзагр. адтн,%", {test::r(43), test::r(20)}},
                            {"О", "АО Л-5.", id + ".2.1", "Iрасч.,A", {test::r(650), test::r(100)}},
                            {"О", "АО Л-5.", id + ".2.1", "Iзагр. адтн,%", {test::r(93), test::r(20)}}});
      test::store_cd_table("CD_U_" + id, {"11"},
                           {test::cd_header("Контролируемые элементы", {test::t("ПС А")}), test::cd_header("АДН, кВ", {test::r(90)}),
                            {"НР", "Нормальная схема сети.", id + ".1.1", "U, кВ", {test::r(115)}},
                            {"О", "АО Л-5.", id + ".2.1", "U, кВ", {test::r(88)}}});
    }
  }

  // Starts from the panel's defaults, which already bring the current tables, and adds the
  // voltages. An empty title leaves the default one in place, and that default is what gives the
  // letter В.
  ManagementFillTableEndMainProcess option(const std::string& appendix_title = {}) {
    yaml::Node values = test::panel_with_defaults<KeyPanelCD>();
    values.set("U", true);
    if (!appendix_title.empty()) values.set("APPENDIX_TITLE", appendix_title);
    EndMainProcessOptionKwargs kwargs;
    kwargs.KEY_MANAGER = &tasks_;
    kwargs.data_panel = DataPanel("4 Расчёты в табличном виде", std::move(values));
    return ManagementFillTableEndMainProcess(std::move(kwargs));
  }

  ManagerGoTask tasks_;
  notes::AppendixManager appendices_;
};

// The order is by kind, then the normal scheme joined over the models, then the outages model by
// model. Two kinds with one joined table and two outage tables each give the numbers 1 to 6, and
// the number does not start again at U.
TEST_F(FillTableEnd, TablesAreNumberedAcrossKindsNormalSchemeFirst) {
  LoadDataCalc ldb(dir_ / text::to_path("Данные.db"));
  EndMainProcessContext ctx;
  ctx.load_data_calc = &ldb;
  ctx.appendix_manager = &appendices_;

  option().save_result_processes(ctx);

  const auto tables = appendices_.get_appendix_by_type(notes::AppendixType::TABLES);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->get_letter(), "В");
  std::vector<std::string> sheets;
  for (const auto& record : tables[0]->name_tables.tables_info)
    sheets.push_back(text::path_text(record->path_xl->filename()) + " | " + *record->sheet_name);
  EXPECT_EQ(sheets, (std::vector<std::string>{
                        "Приложение В Таблицы В.1.1 I, НР.xlsx | 1_1 НР",
                        "Приложение В Таблицы В.2.1 Зимний максимум 2026 г, I, О.xlsx | 2_1 О",
                        "Приложение В Таблицы В.3.1 Летний максимум 2026 г, I, О.xlsx | 3_1 О",
                        "Приложение В Таблицы В.4.1 U, НР.xlsx | 4_1 НР",
                        "Приложение В Таблицы В.5.1 Зимний максимум 2026 г, U, О.xlsx | 5_1 О",
                        "Приложение В Таблицы В.6.1 Летний максимум 2026 г, U, О.xlsx | 6_1 О",
                    }));
  // Index 1 is the second table, В.2.1: the caption spells out the regime, the situation type and
  // the kind that the file name gives in short.
  EXPECT_EQ(tables[0]->name_tables.tables_info[1]->name,
            "Таблица В.2.1 - Результаты расчетов электроэнергетических режимов. Зимний максимум 2026 г. Нормативное "
            "возмущение (до 20 минут после нормативного возмущения) в нормальной схеме электрической сети. Токовая "
            "загрузка.");
}

// The combined table: one names row, then each model's limits and normal-scheme rows under its name;
// the second model's own element is named from its names row.
TEST_F(FillTableEnd, CombinedNormalSchemeTableJoinsTheModels) {
  // Works on the file itself, because the appendix records tell only its name and sheet, not how
  // the models were put together.
  LoadDataCalc ldb(dir_ / text::to_path("Данные.db"));
  EndMainProcessContext ctx;
  ctx.load_data_calc = &ldb;
  ctx.appendix_manager = &appendices_;
  option().save_result_processes(ctx);

  auto book = xlsx::Workbook::open(folder() / text::to_path("Приложение В Таблицы В.1.1 I, НР.xlsx"));
  auto& sheet = book.sheet("1_1 НР");
  // Row 1 is the caption and row 2 the names. Columns 1 to 3 hold the labels, so the elements
  // begin at column 4: the shared Л-1 first, then each model's own.
  EXPECT_EQ(xlsx::to_display_text(sheet.value(2, 1)), "Наименование режима");
  EXPECT_EQ(xlsx::to_display_text(sheet.value(2, 4)), "Л-1");
  EXPECT_EQ(xlsx::to_display_text(sheet.value(2, 5)), "Л-2");
  EXPECT_EQ(xlsx::to_display_text(sheet.value(2, 6)), "Л-3");
  EXPECT_EQ(xlsx::to_display_text(sheet.value(3, 1)), "Зимний максимум 2026 г.");
  EXPECT_EQ(xlsx::to_display_text(sheet.value(3, 3)), "ДДТН, А");
  // The first model fills rows 3 to 7 with two limits and three values, so the second starts at 8
  // and ends at 12. The stored groupid row gets no line in the sheet.
  EXPECT_EQ(xlsx::to_display_text(sheet.value(8, 1)), "Летний максимум 2026 г.");
  EXPECT_EQ(sheet.max_row(), 12u);  // caption, names, 2 × (2 limits + 3 values)
  // Colour scales on each model's two loading rows.
  EXPECT_EQ(sheet.color_scales().size(), 4u);
}

// The violation pivots numbered В.1 and В.2 in the same appendix before: these tables go on from В.3.
TEST_F(FillTableEnd, TablesGoOnAfterThePivotsOfTheirAppendix) {
  LoadDataCalc ldb(dir_ / text::to_path("Данные.db"));
  EndMainProcessContext ctx;
  ctx.load_data_calc = &ldb;
  ctx.appendix_manager = &appendices_;
  // The pivots' appendix is created with the default title, the same one that option() uses here;
  // sharing the title is what makes the two sets of tables one sequence.
  auto pivots = appendices_.create_appendix(enum_value(KeyPanelCD::APPENDIX_TITLE).default_value.text(),
                                            notes::AppendixType::TABLES);
  pivots->name_tables.set_pattern("Таблица В.[1] - Сводные данные результатов расчетов электроэнергетических режимов.");
  // Each call uses up one number, so В.1 and В.2 are gone although no pivot table is written.
  pivots->name_tables.next_num();
  pivots->name_tables.next_num();

  option().save_result_processes(ctx);

  const auto tables = appendices_.get_appendix_by_type(notes::AppendixType::TABLES);
  // The option registers an appendix entry of its own after the pivots' one and does not add to
  // it; only the numbering carries over.
  ASSERT_EQ(tables.size(), 2u);
  ASSERT_FALSE(tables[1]->name_tables.tables_info.empty());
  EXPECT_EQ(text::path_text(tables[1]->name_tables.tables_info.front()->path_xl->filename()),
            "Приложение В Таблицы В.3.1 I, НР.xlsx");
  auto book = xlsx::Workbook::open(folder() / text::to_path("Приложение В Таблицы В.3.1 I, НР.xlsx"));
  // The caption inside the workbook has to carry the same number as the file name. Searching
  // backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(xlsx::to_display_text(book.sheet(0).value(1, 1)).rfind("Таблица В.3.1 - ", 0), 0u)
      << xlsx::to_display_text(book.sheet(0).value(1, 1));
}

// The given title has no appendix letter, so the letter is empty and the file name loses its
// appendix prefix. The table number still begins with В, which shows that it does not depend on
// the letter of the title.
TEST_F(FillTableEnd, AppendixWithoutLetterStillRegistersItsTables) {
  LoadDataCalc ldb(dir_ / text::to_path("Данные.db"));
  EndMainProcessContext ctx;
  ctx.load_data_calc = &ldb;
  ctx.appendix_manager = &appendices_;
  option("Результаты расчетов в табличном виде").save_result_processes(ctx);

  const auto tables = appendices_.get_appendix_by_type(notes::AppendixType::TABLES);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->get_letter(), "");
  EXPECT_TRUE(std::filesystem::exists(dir_ / text::to_path("Приложение Таблицы") / text::to_path("Таблицы В.1.1 I, НР.xlsx")));
}

// Nothing is set in the context, neither the loaded data nor the appendix manager, and the option
// has to stop with a ValueError instead of ending quietly without tables.
TEST_F(FillTableEnd, ContextWithoutRunDataIsRefused) {
  EndMainProcessContext ctx;
  EXPECT_THROW(option().save_result_processes(ctx), ValueError);
}

}  // namespace
}  // namespace velto
