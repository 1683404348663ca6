// A static run on case30 without child processes: the section and the trajectory come from package
// files loaded by "Загрузка файла формата RastrWin3" cards, "Параметры расчета" names the section,
// and every situation (normal scheme, single outages of two marked lines) loads it to its limit.

#include <gtest/gtest.h>

#include "application/modules/calc_disables_steps.h"
#include "application/modules/model_modules.h"
#include "application/run_fixture.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "domain/with_disable/static_stability/static_case30.h"
#include "infrastructure/config/user/user_settings.h"
#include "core/error/error.h"
#include "core/sqlite/sql.h"
#include "support/error_of.h"
#include "support/log_capture.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

std::size_t occurrences(const std::string& text, const std::string& fragment) {
  std::size_t count = 0;
  for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + fragment.size())) ++count;
  return count;
}

class StaticRun : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    install_calc_disables_steps();
    // Without child processes the run takes the templates from this process's settings.
    saved_common_ = USER.common;
    const auto templates = test::source_root() / "resources" / "rastr_templates";
    const auto in_templates = [&](const char* name) { return text::path_text(templates / text::to_path(name)); };
    USER.common.path_pattern_rg2 = in_templates("режим.rg2");
    USER.common.path_pattern_sch = in_templates("сечения.sch");
    USER.common.path_pattern_ut2 = in_templates("траектория утяжеления.ut2");
    USER.common.path_pattern_kpr = in_templates("контр-е величины.kpr");
    USER.common.load_same_name_files = false;
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    files_ = static_stability::test::write_static_case30(models_dir());
    // Two meshed lines outside the section are the outages of the run.
    rastr::RastrModel rm(files_.model);
    rm.fl.load();
    for (const char* line : {"ip=2&iq=4", "ip=4&iq=6"}) (*rm.tb)("vetv").set_value_by_sel(line, "disable", Value{true});
    rm.fl.save(files_.model);
    rastr::RastrFile::patterns.reset();
    // The package files lie outside the folder of models.
    stdfs::create_directories(source_dir_ / "files");
    for (stdfs::path* file : {&files_.sch, &files_.ut2}) {
      const stdfs::path moved = source_dir_ / "files" / file->filename();
      stdfs::rename(*file, moved);
      *file = moved;
    }
  }
  void TearDown() override {
    USER.common = saved_common_;
    rastr::RastrFile::patterns.reset();
    disables_steps::install(nullptr);
    RunTest::TearDown();
  }

  static yaml::Node card(std::initializer_list<yaml::Node::Entry> values) {
    yaml::Node node = yaml::Node::mapping({{"DISABLE_PANEL", false}});
    for (const auto& [key, value] : values) node.set(key, value);
    return node;
  }

  // The normal scheme, with the single outages when asked for.
  static yaml::Node combinations_card(bool single_outages) {
    return card({{"NORMAL_SCHEME", true}, {"DISABLE", single_outages}, {"REPAIR", false},
                 {"REPAIR_DISABLE_ABV", false}, {"REPAIR_DISABLE_GD", false}, {"DOUBLE_REPAIR", false},
                 {"DOUBLE_REPAIR_DISABLE", false}, {"FIELD_FILTER", false}, {"FILTER_VALUE", 5},
                 {"FIELD_DISABLE", true}, {"AUTO_CHOICE", false}, {"AUTO_CHOICE_SEL", ""}});
  }

  // The cards of the run; `extra` go after them in their order.
  TaskAll task(const std::string& parameters, bool control = false,
               std::vector<std::pair<std::string, yaml::Node>> extra = {}) const {
    const auto templates = test::source_root() / "resources" / "rastr_templates";
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rg2", text::path_text(templates / text::to_path("режим.rg2")));
    settings["common"].set("load_same_name_files", false);
    yaml::Node panels = yaml::Node::mapping();
    panels.set("0 Загрузка файла формата RastrWin3", card({{"PATH_FILE", text::path_text(files_.sch)}}));
    panels.set("1 Загрузка файла формата RastrWin3", card({{"PATH_FILE", text::path_text(files_.ut2)}}));
    panels.set("2 Параметры расчета", card({{"IRREGULAR_FLUCTUATIONS_P", parameters}, {"NS", "1  # Комментарии"}}));
    panels.set("3 Отключаемые элементы: комбинации", combinations_card(true));
    if (control)
      panels.set("4 Контролируемые элементы", card({{"FIELD_CONTROL", true}, {"AUTO_CHOICE", false},
                                                    {"AUTO_CHOICE_SEL", ""}, {"TABLE_ALLOWED_VALUES", false}}));
    for (auto& [key, values] : extra) panels.set(key, std::move(values));
    return TaskService::create("static", source().to_yaml(), panels, settings);
  }

  static_stability::test::StaticCase30 files_;
  CommonSettings saved_common_;
};

TEST_F(StaticRun, EverySituationLoadsTheSectionToItsLimit) {
  test::LogCapture log;
  StaticModule runner(task("P1=100; P2=150; K=1.5  # или Pнк= 11.6"));
  const std::string end = runner.run(false);
  const std::string text = log.text();
  EXPECT_NE(end.find("(расчетных файлов: 1)."), std::string::npos) << end;
  // The normal scheme and the two single outages.
  EXPECT_EQ(occurrences(text, "Загрузка сечения Питание ПС 8 [1]:\nВеличина нерегулярных колебаний: 11.62 МВт"), 3u)
      << text;
  EXPECT_EQ(occurrences(text, "Допустимый переток в нормальной схеме по критерию статической устойчивости"), 1u);
  EXPECT_EQ(occurrences(text, "Допустимый переток в послеаварийной схеме по критерию статической устойчивости"), 2u);
  EXPECT_EQ(occurrences(text, "Начальная загрузка: "), 3u);
  EXPECT_EQ(occurrences(text, "Предельный переток: "), 3u);
  EXPECT_EQ(occurrences(text, "Допустимый переток (Pпр*0.8 - ΔPнк, МВт): "), 1u);
  EXPECT_EQ(occurrences(text, "Допустимый переток (Pпр*0.92 - ΔPнк, МВт): "), 2u);
}

// The later card of the same outage type replaces the earlier one: only the normal scheme is calculated.
TEST_F(StaticRun, ALaterOutageCardOfTheSameTypeReplacesTheEarlier) {
  test::LogCapture log;
  StaticModule runner(task("P1=100; P2=150; K=1.5", false,
                           {{"5 Отключаемые элементы: комбинации", combinations_card(false)}}));
  runner.run(false);
  const std::string text = log.text();
  EXPECT_EQ(occurrences(text, "Начальная загрузка: "), 1u) << text;
  EXPECT_EQ(occurrences(text, "Допустимый переток в нормальной схеме по критерию статической устойчивости"), 1u);
  EXPECT_EQ(occurrences(text, "Допустимый переток в послеаварийной схеме по критерию статической устойчивости"), 0u);
}

// The card «Таблицы ДП» writes no table: the run's final messages say so and where the flows are.
TEST_F(StaticRun, TheTablesCardSaysThatItWroteNone) {
  StaticModule runner(task("P1=100; P2=150; K=1.5", false, {{"5 Таблицы ДП", card({})}}));
  runner.run(false);
  const DataTable messages = sql::get_df_from_sql_query(
      "SELECT \"Категория\", \"Сообщение\" FROM Calc_Messages WHERE \"Сообщение\" LIKE 'Таблицы допустимых перетоков%'",
      PATHS_WORK.path_db);
  ASSERT_EQ(messages.row_count(), 1u);
  EXPECT_EQ(as_text(messages.at(0, 0)), "Предупреждение");
  EXPECT_NE(as_text(messages.at(0, 1)).find("не сформированы"), std::string::npos);
}

// The drawings card keeps a model copy of every situation, as in the calc module.
TEST_F(StaticRun, DrawingsCardKeepsEverySituation) {
  const yaml::Node drawings = card({{"VIOLATIONS_ONLY", false},
                                    {"SAVE_ALL_SRS", true},
                                    {"SAVE_INITIAL_MODES", false},
                                    {"SAVE_DATA_DRAWINGS", false},
                                    {"SAVE_RG2", true},
                                    {"SAVE_DXF", false},
                                    {"SAVE_PDF", false},
                                    {"DXF_PARAMETERS", ""},
                                    {"DRAWINGS_NAME_PATTERN", "[Рисунок Б.1.][1] - Номер СРС. [Вариант 1] ... [Южный энергорайон.]"},
                                    {"DOCX_FORMAT", "A3"},
                                    {"DOCX_ORIENTATION", "Альбомная"},
                                    {"DOCX_TITLE", "Приложение Б Результаты расчетов в графическом виде"}});
  StaticModule runner(task("P1=100; P2=150; K=1.5", false, {{"5 Расчёты в графическом виде", drawings}}));
  runner.run(false);

  const DataTable rows = sql::get_df_from_sql_query(
      "SELECT comb_id, \"Имя файла\", \"Источник\" FROM Drawings_info ORDER BY comb_id", PATHS_WORK.path_db);
  // The normal scheme and the two single outages.
  ASSERT_EQ(rows.row_count(), 3u);
  const stdfs::path folder = PATHS_WORK.dir_result_date / text::to_path("Рисунки rg2");
  for (const RowView row : rows) {
    EXPECT_EQ(as_text(row[2]), "Расчёт");
    EXPECT_TRUE(stdfs::exists(folder / text::to_path(as_text(row[1])))) << as_text(row[1]);
  }
}

TEST_F(StaticRun, ViolationsOfEverySituationAreStored) {
  // A controlled line whose permissible currents every regime exceeds.
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  {
    rastr::RastrModel rm(files_.model);
    rm.fl.load();
    auto vetv = (*rm.tb)("vetv");
    vetv.set_value_by_sel("ip=1&iq=2", "control", Value{true});
    vetv.set_value_by_sel("ip=1&iq=2", "i_dop", Value{1.0});
    vetv.set_value_by_sel("ip=1&iq=2", "i_dop_av", Value{1.0});
    rm.fl.save(files_.model);
  }
  rastr::RastrFile::patterns.reset();
  StaticModule runner(task("P1=100; P2=150; K=1.5", true));
  runner.run(false);

  const stdfs::path db = PATHS_WORK.path_db;
  ASSERT_TRUE(sql::check_availability_in_db(db, "HIGH_I"));
  const auto count = [&](const std::string& query) { return as_int(sql::get_df_from_sql_query(query, db).at(0, 0)); };
  // The normal scheme and the two single outages, each with its row of the line.
  EXPECT_EQ(count("SELECT COUNT(DISTINCT comb_id) FROM HIGH_I"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM HIGH_I h WHERE NOT EXISTS (SELECT 1 FROM Actions a WHERE a.rm_id = h.rm_id "
                  "AND a.comb_id = h.comb_id AND a.action_id = h.action_id)"),
            0);
}

TEST_F(StaticRun, BadParametersEndTheModelUnderThePanelName) {
  test::LogCapture log;
  StaticModule runner(task("P1=0; P2=0; K=1.5"));
  EXPECT_EQ(test::error_of<Error>([&] { runner.run(false); }),
            "Панель [Параметры расчета]. [Сумма P1 и P2 должна быть больше нуля.]");
  EXPECT_FALSE(log.contains("Загрузка сечения Питание ПС 8 [1]:"));
}

}  // namespace
}  // namespace velto
