// The end of a calc run for drawings over a small work database: which drawings the calculation's key
// set lets through, and the appendix the note receives.

#include <gtest/gtest.h>

#include "application/go_tasks/manager_go_task.h"
#include "application/options/calc/drawings_end.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/with_disable/load_data_calc.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/temp_dir.h"
#include "support/values.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// The shared makers: a unity batch may hold another test that uses them.
using test::i;
using test::t;

class DrawingsEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_paths_ = PATHS_WORK;
    PATHS_WORK.dir_result_date = dir_.path();
    work_database::set_path_source([this] { return dir_ / text::to_path("Данные.db"); });
    TableDB("Models").save_df(DataTable::from_rows({"rm_id", "Имя файла", "Наименование режима", "Код модели"},
                                                   {{i(1), t("m"), t("Зимний максимум"), i(2611)}}));
    TableDB("Drawings_info")
        .save_df(DataTable::from_rows({"action_id", "comb_id", "rm_id", "Имя файла", "Наименование рисунка", "Источник"},
                                      {{i(1), i(1), i(1), t("[1_1_1 m] НР.rg2"), t("НР."), t("ПЗ")}}));
    TableDB("Numbers_drawings")
        .save_df(DataTable::from_rows({"action_id", "comb_id", "rm_id", "Код модели", "Номер рисунка", "Источник"},
                                      {{i(1), i(1), i(1), i(2611), t("Б.2.1.1"), t("ПЗ")}}));
    load_data_ = std::make_unique<LoadDataCalc>(dir_ / text::to_path("Данные.db"));
  }
  void TearDown() override {
    work_database::set_path_source({});
    PATHS_WORK = saved_paths_;
  }

  DrawingsEndMainProcess option() {
    EndMainProcessOptionKwargs kwargs;
    kwargs.KEY_MANAGER = &tasks_;
    kwargs.data_panel = DataPanel(
        "3 Расчёты в графическом виде",
        yaml::Node::mapping({{"DISABLE_PANEL", false},
                             {"DRAWINGS_NAME_PATTERN", "[Рисунок Б.1.][1] - Номер СРС. [] ... []"},
                             {"SAVE_DXF", true},
                             {"DOCX_TITLE", "Приложение Б Результаты расчетов в графическом виде"}}));
    return DrawingsEndMainProcess(std::move(kwargs));
  }

  test::TempDir dir_;
  PathManagerWork saved_paths_;
  ManagerGoTask tasks_;
  std::unique_ptr<LoadDataCalc> load_data_;
};

// The note's stage-1 drawing stays as it was numbered: the calculation kept none, so nothing is
// renumbered or written, and the note still gets its (empty) graphics appendix.
TEST_F(DrawingsEnd, EmptyCalculationKeySetNumbersAndWritesNothing) {
  notes::AppendixManager appendices;
  EndMainProcessContext ctx;
  ctx.load_data_calc = load_data_.get();
  ctx.appendix_manager = &appendices;
  ctx.calc_drawing_ids = std::set<CalcDrawingId>{};
  option().save_result_processes(ctx);
  const DataTable numbers = TableNumDrawingsDB::get_df();
  ASSERT_EQ(numbers.row_count(), 1u);
  EXPECT_EQ(as_text(numbers.at(0, column_key("Номер рисунка"))), "Б.2.1.1");
  EXPECT_EQ(as_text(numbers.at(0, column_key("Источник"))), "ПЗ");
  const auto graphs = appendices.get_appendix_by_type(notes::AppendixType::GRAPHS);
  ASSERT_EQ(graphs.size(), 1u);
  EXPECT_FALSE(graphs[0]->output_path);
  EXPECT_EQ(graphs[0]->get_letter(), "Б");
  for (const auto& entry : stdfs::directory_iterator(dir_.path()))
    EXPECT_NE(entry.path().extension(), ".docx") << text::path_text(entry.path());
}

}  // namespace
}  // namespace velto
