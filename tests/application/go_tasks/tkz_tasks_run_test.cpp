// A tkz run through the real pool over the sample .rst and a copy named for 2030: the calculation
// panels store their results in the work database and write their workbooks at the end.

#include <gtest/gtest.h>

#include <algorithm>

#include "application/go_tasks/go_tasks.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/sqlite/sql.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_file.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "support/external_program.h"
#include "support/regime/network_workspace.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const std::string kSample = "Зимний максимум 2026 (минус 25°C).rst";
const std::string k2030 = "Зимний максимум 2030 (минус 25°C).rst";

yaml::Node values(std::initializer_list<std::pair<const char*, yaml::Node>> entries) {
  yaml::Node node = yaml::Node::mapping();
  for (const auto& [key, value] : entries) node.set(key, value);
  return node;
}

// The build tree's folder of pictures made by tests.
stdfs::path artifacts_dir() {
  for (stdfs::path p = stdfs::canonical("/proc/self/exe").parent_path(); !p.empty() && p != p.root_path();
       p = p.parent_path())
    if (stdfs::exists(p / "CMakeCache.txt")) return p / "test-artifacts";
  return stdfs::temp_directory_path() / "test-artifacts";
}

std::vector<std::string> texts(const xlsx::Worksheet& ws) {
  std::vector<std::string> out;
  ws.for_each_cell([&](xlsx::CellRef, const xlsx::CellValue& value) { out.push_back(xlsx::to_display_text(value)); });
  return out;
}

bool holds(const std::vector<std::string>& cells, const std::string& text) {
  return std::find(cells.begin(), cells.end(), text) != cells.end();
}

bool starts(const std::vector<std::string>& cells, const std::string& text) {
  return std::any_of(cells.begin(), cells.end(), [&](const std::string& c) { return c.rfind(text, 0) == 0; });
}

class TkzRun : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    saved_processors_ = USER.general.max_processors;
    stdfs::create_directories(models_dir());
    const auto samples = test::source_root() / "help" / "test_rm";
    stdfs::copy_file(samples / text::to_path(kSample), models_dir() / text::to_path(kSample));
    stdfs::copy_file(samples / text::to_path(kSample), models_dir() / text::to_path(k2030));
  }
  void TearDown() override {
    USER.general.max_processors = saved_processors_;
    rastr::RastrFile::patterns.reset();
    RunTest::TearDown();
  }

  TaskAll task(yaml::Node panels) const {
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rst",
                           text::path_text(test::source_root() / "resources" / "rastr_templates" / "динамика.rst"));
    settings["common"].set("load_same_name_files", false);
    settings["general"].set("max_processors", 2);
    return TaskService::create("tkz", source().to_yaml(), panels, settings);
  }

  static DataTable rows(const stdfs::path& db, const std::string& query) { return sql::get_df_from_sql_query(query, db); }
  static std::int64_t count(const stdfs::path& db, const std::string& query) { return as_int(rows(db, query).at(0, 0)); }

  std::int64_t saved_processors_ = 0;
};

TEST_F(TkzRun, CalculationPanelsStoreResultsAndWriteTheirWorkbooks) {
  yaml::Node panels = yaml::Node::mapping();
  panels.set("0 Расчёт ТКЗ (таблицы)",
             values({{"PIVOT_NODE", true}, {"PIVOT_VETV", true}, {"CHOICE", "na=1"}, {"CHOICE_VETV", "na=1 | na=2"},
                     {"PATTERN_NAME", "Таблица [5] – Результаты расчетов токов КЗ на шинах объектов"}}));
  panels.set("1 Расчёт ТКЗ (тех. требований)", values({{"PIVOT_NODE", true}, {"CHOICE", "ny=14 | ny=21 | ny=31"}}));
  panels.set("2 Расчёт ТКЗ (рисунки)", values({{"CHOICE", "npa=2"}, {"ONLY_RM_FOR_GRAPHICS", true}}));
  const TaskAll tkz = task(panels);
  const CalculationResult result = CalculationService::execute("tkz", tkz);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(result.results_dir);
  const stdfs::path run = *result.results_dir;
  const stdfs::path db = run / "Данные" / "Данные.db";

  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM CALCULATIONS_PERFORMED"), 2);
  EXPECT_EQ(count(db, "SELECT COUNT(DISTINCT \"Номер РМ\") FROM CALCULATIONS_PERFORMED"), 2);
  // Each node once per model, whichever panel computed it (the graphics panel's nodes of territory 2
  // reach the table through no save of their own: nothing saves after it).
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM NODE"),
            count(db, "SELECT COUNT(*) FROM (SELECT DISTINCT \"Номер РМ\", \"Номер узла\" FROM NODE)"));
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM NODE WHERE \"Номер узла\" = 21"), 2) << "from the second panel";
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM NODE WHERE \"Номер узла\" IN (21, 31) AND \"I(1), кА\" <> 0"), 0);
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM NODE WHERE \"Номер узла\" = 14 AND \"I(1), кА\" > 0"), 0);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM VETV v WHERE NOT EXISTS (SELECT 1 FROM NODE n WHERE n.\"Номер РМ\" = "
                      "v.\"Номер РМ\" AND n.\"Номер узла\" = v.\"Номер узла\")"),
            0)
      << "branch rows are oriented from their fault node";
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM PANEL_NYS WHERE panel_name = 'Расчёт ТКЗ (таблицы):vetv'"),
            2 * count(db, "SELECT COUNT(*) FROM NODE WHERE \"Номер РМ\" = 1 AND \"Номер района\" IN (1, 2)"));

  // I(3) is what the package gives for the node on the same model.
  rastr::TemplateMap map;
  for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
    map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
  rastr::RastrFile::patterns = map;
  rastr::RastrModelTKZ model(models_dir() / text::to_path(kSample));
  model.fl.load();
  model.calculate_tkz("i", [] {
    rastr::TkzCallArgs init;
    init.rd = init.re_shnt = init.im_shnt = init.n_num = -1000;
    return init;
  }());
  model.calc_kz(KZType::THREE_PHASE, 14);
  const double i1 = as_double((*model.tb)("nonsym").get_array("i1", "")[0][0]);
  const double stored = as_double(rows(db, "SELECT \"I(3), кА\" FROM NODE WHERE \"Номер узла\" = 14 AND \"Номер РМ\" = 1").at(0, 0));
  EXPECT_NEAR(stored, i1, 1e-9);

  const stdfs::path calc_book = run / "Расчетные значения ТКЗ.xlsx";
  const stdfs::path tt_book = run / "ТКЗ тех. требования.xlsx";
  ASSERT_TRUE(stdfs::exists(calc_book));
  ASSERT_TRUE(stdfs::exists(tt_book));
  {
    auto wb = xlsx::Workbook::open(calc_book);
    ASSERT_TRUE(wb.has_sheet("Таблица_узлы_ТКЗ"));
    ASSERT_TRUE(wb.has_sheet("Таблица_ветви_ТКЗ"));
    const auto nodes = texts(wb.sheet("Таблица_узлы_ТКЗ"));
    const auto vetv = texts(wb.sheet("Таблица_ветви_ТКЗ"));
    EXPECT_TRUE(starts(nodes, "Таблица 5 – "));
    EXPECT_TRUE(starts(vetv, "Таблица 6 – "));
    EXPECT_TRUE(holds(nodes, "2026"));
    EXPECT_TRUE(holds(nodes, "2030"));
    EXPECT_FALSE(holds(vetv, "КЗ в узле"));
    // Rows by name (the sample's names differ, so the voltage never decides here).
    const auto at = [&](const std::string& t) { return std::find(nodes.begin(), nodes.end(), t) - nodes.begin(); };
    EXPECT_LT(at("ГРЭС-1 500"), at("ПС Заречная 220"));
    EXPECT_LT(at("ПС Заречная 220"), at("ПС Лесная 110"));
    EXPECT_LT(at("ПС Северная 110"), at("ПС Северная 500"));
    EXPECT_LT(at("ПС Северная 500"), static_cast<std::ptrdiff_t>(nodes.size()));
  }
  {
    auto wb = xlsx::Workbook::open(tt_book);
    ASSERT_TRUE(wb.has_sheet("Таблица_ТКЗ_узлы_тех_требования"));
    const auto cells = texts(wb.sheet("Таблица_ТКЗ_узлы_тех_требования"));
    EXPECT_TRUE(holds(cells, "-"));
    EXPECT_TRUE(starts(cells, "Таблица 1 - Максимальные расчетные значения токов КЗ"));
  }

  // LibreOffice turns both into PDF; one page is kept as a picture.
  const stdfs::path out = artifacts_dir();
  stdfs::create_directories(out);
  const auto calc_pdf = test::convert_with_libreoffice(calc_book, out);
  const auto tt_pdf = test::convert_with_libreoffice(tt_book, out);
  if (!test::find_program("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  ASSERT_TRUE(calc_pdf && stdfs::file_size(*calc_pdf) > 0);
  ASSERT_TRUE(tt_pdf && stdfs::file_size(*tt_pdf) > 0);
  if (test::find_program("pdftoppm"))
    EXPECT_EQ(test::run_program({"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "2", text::path_text(*calc_pdf),
                                 text::path_text(out / "tkz_calc_tables")},
                                std::chrono::seconds(60)),
              0);

  // An end step that finds its workbook leaves it unchanged.
  const auto written = stdfs::last_write_time(calc_book);
  const auto size = stdfs::file_size(calc_book);
  PATHS_WORK.dir_result_date = run;
  PATHS_WORK.path_db = db;
  for (const auto& panel : tkz.gen_panels(true)) {
    auto go = GO_TASKS[panel.get_type_panel()].create_model_task(BasePanelKwargs(panel, std::make_shared<TaskAll>(tkz)));
    go->end_all_process(panel);
  }
  EXPECT_EQ(stdfs::last_write_time(calc_book), written);
  EXPECT_EQ(stdfs::file_size(calc_book), size);
}

TEST_F(TkzRun, BadInputIsReportedWithThePanel) {
  struct Case {
    const char* name;
    yaml::Node panel;
    std::string fragment;
  };
  const Case cases[] = {
      {"drawings", values({{"CHOICE", "ny=14"}, {"ONLY_RM_FOR_GRAPHICS", false}}), "Рисунки РМ"},
      {"selection", values({{"CHOICE", "na=(1"}}), "Панель [Расчёт ТКЗ (рисунки)]. ["},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    yaml::Node panels = yaml::Node::mapping();
    panels.set("0 Расчёт ТКЗ (рисунки)", c.panel);
    const CalculationResult result = CalculationService::execute("tkz", task(panels));
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.message.find(c.fragment), std::string::npos) << result.message;
  }

  // A pattern without "[N]": the end step fails naming panel and field, and writes no workbook.
  yaml::Node panels = yaml::Node::mapping();
  panels.set("0 Расчёт ТКЗ (таблицы)", values({{"CHOICE", "ny=14"}, {"PATTERN_NAME", "Таблица"}}));
  const CalculationResult result = CalculationService::execute("tkz", task(panels));
  EXPECT_FALSE(result.success);
  EXPECT_NE(result.message.find("Настройка: панель «Расчёт ТКЗ (таблицы)», поле «Шаблон названия таблицы»."),
            std::string::npos)
      << result.message;
  for (const auto& entry : stdfs::recursive_directory_iterator(models_dir() / "tkz"))
    EXPECT_NE(entry.path().filename(), stdfs::path("Расчетные значения ТКЗ.xlsx")) << entry.path();
}

}  // namespace
}  // namespace velto
