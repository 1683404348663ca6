// A tkz run through the real pool over the sample .rst and a copy named for 2030: the calculation
// panels store their results in the work database and write their workbooks at the end.

#include <gtest/gtest.h>

#include <algorithm>

#include "application/go_tasks/go_tasks.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/data/excel_write.h"
#include "core/docx/document.h"
#include "core/fs/file_io.h"
#include "core/sqlite/sql.h"
#include "core/text/strings.h"
#include "domain/tkz/node_kz.h"
#include "application/go_tasks/tasks/tkz_tasks.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_file.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "support/external_program.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"
#include "support/test_artifacts.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// The workbook test expects the cells "2026" and "2030" although both models have the same
// contents, so the years can only come from these file names. Keep a year in a name when changing
// it.
const std::string kTkzSample = "Зимний максимум 2026 (минус 25°C).rst";
const std::string k2030 = "Зимний максимум 2030 (минус 25°C).rst";

// Flattens a sheet into display texts in the order for_each_cell visits the cells; row and column
// are lost. The row order check in the first test compares positions in this list, so it relies on
// upper rows being visited first.
std::vector<std::string> texts(const xlsx::Worksheet& ws) {
  std::vector<std::string> out;
  ws.for_each_cell([&](xlsx::CellRef, const xlsx::CellValue& value) { out.push_back(xlsx::to_display_text(value)); });
  return out;
}

// Compares whole cells: a longer text that merely contains the wanted one does not count.
bool holds(const std::vector<std::string>& cells, const std::string& text) {
  return std::find(cells.begin(), cells.end(), text) != cells.end();
}

// rfind with position 0 can match only at the start of the cell, so this is a prefix test. It
// serves captions whose tail the tests leave open.
bool starts(const std::vector<std::string>& cells, const std::string& text) {
  return std::any_of(cells.begin(), cells.end(), [&](const std::string& c) { return c.rfind(text, 0) == 0; });
}

// USER and RastrFile::patterns are shared by the whole process, so what a test changes there has
// to be put back in TearDown, or the next test in the same binary starts from it.
class TkzRun : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    // Read before a run can change it, so that TearDown puts back the value the process had.
    saved_processors_ = USER.general.max_processors;
    // copy_file creates no folders and fails when the target exists, so the folder has to be made
    // first and must not hold these models yet.
    stdfs::create_directories(models_dir());
    const auto samples = test::source_root() / "help" / "test_rm";
    stdfs::copy_file(samples / text::to_path(kTkzSample), models_dir() / text::to_path(kTkzSample));
    stdfs::copy_file(samples / text::to_path(kTkzSample), models_dir() / text::to_path(k2030));
  }
  void TearDown() override {
    USER.general.max_processors = saved_processors_;
    rastr::RastrFile::patterns.reset();
    RunTest::TearDown();
  }

  // One process keeps the models' results in model order, so texts built from that order are fixed.
  TaskAll task(yaml::Node panels, std::int64_t processors = 2) const {
    // The overrides go into the settings node handed to TaskService, on top of whatever USER holds
    // at that moment. The template path comes from the test tree, so a run does not depend on the
    // user's own setting.
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rst", test::rastr_template("rst"));
    settings["common"].set("load_same_name_files", false);
    settings["general"].set("max_processors", processors);
    return TaskService::create("tkz", source().to_yaml(), panels, settings);
  }

  static DataTable rows(const stdfs::path& db, const std::string& query) { return sql::get_df_from_sql_query(query, db); }
  // Takes the first cell of the answer, so the query has to return at least one row. COUNT(*)
  // without GROUP BY gives one row even when nothing matches.
  static std::int64_t count(const stdfs::path& db, const std::string& query) { return as_int(rows(db, query).at(0, 0)); }

  std::int64_t saved_processors_ = 0;
};

TEST_F(TkzRun, CalculationPanelsStoreResultsAndWriteTheirWorkbooks) {
  yaml::Node panels = yaml::Node::mapping();
  // The key is a number followed by the panel type. "[5]" in PATTERN_NAME is the first table
  // number: the node sheet becomes table 5 and the branch sheet, made by the same panel, table 6.
  panels.set("0 Расчёт ТКЗ (таблицы)",
             yaml::Node::mapping({{"PIVOT_NODE", true}, {"PIVOT_VETV", true}, {"CHOICE", "na=1"}, {"CHOICE_VETV", "na=1 | na=2"},
                     {"PATTERN_NAME", "Таблица [5] – Результаты расчетов токов КЗ на шинах объектов"}}));
  panels.set("1 Расчёт ТКЗ (тех. требований)", yaml::Node::mapping({{"PIVOT_NODE", true}, {"CHOICE", "ny=14 | ny=21 | ny=31"}}));
  panels.set("2 Расчёт ТКЗ (рисунки)", yaml::Node::mapping({{"CHOICE", "npa=2"}, {"ONLY_RM_FOR_GRAPHICS", true}}));
  // Declared in the test's own scope because the saved models are opened again after the run. The
  // saving panel stands after the three calculating ones, so its files can carry texts for the
  // nodes of all of them.
  test::TempDir saved{"velto-tkz-saved"};
  panels.set("3 Сохранить как", yaml::Node::mapping({{"FOLDER_ALL", text::path_text(saved.path())}}));
  const TaskAll tkz = task(panels);
  const CalculationResult result = CalculationService::execute("tkz", tkz);
  // These two have to be ASSERT: everything below reads results_dir, which may be empty after a
  // failed run.
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(result.results_dir);
  const stdfs::path run = *result.results_dir;
  const stdfs::path db = run / text::to_path("Данные") / text::to_path("Данные.db");

  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM CALCULATIONS_PERFORMED"), 2);
  // Two rows alone could still share one model number; the distinct count rules that out.
  EXPECT_EQ(count(db, "SELECT COUNT(DISTINCT \"Номер РМ\") FROM CALCULATIONS_PERFORMED"), 2);
  // Each node once per model, whichever panel computed it (the graphics panel's nodes of territory 2
  // reach the table through no save of their own: nothing saves after it).
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM NODE"),
            count(db, "SELECT COUNT(*) FROM (SELECT DISTINCT \"Номер РМ\", \"Номер узла\" FROM NODE)"));
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM NODE WHERE \"Номер узла\" = 21"), 2) << "from the second panel";
  // Nodes 21 and 31 have no one-phase current. A NULL would not be counted either, because NULL <>
  // 0 is not true in SQL.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM NODE WHERE \"Номер узла\" IN (21, 31) AND \"I(1), кА\" <> 0"), 0);
  // Counterpart of the check above: it would also hold if the one-phase column were zero
  // everywhere, so node 14 has to show a positive value.
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM NODE WHERE \"Номер узла\" = 14 AND \"I(1), кА\" > 0"), 0);
  // Counts the branch rows whose pair of model and node numbers has no row in NODE. Both columns
  // are needed, since the same node numbers occur in both models.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM VETV v WHERE NOT EXISTS (SELECT 1 FROM NODE n WHERE n.\"Номер РМ\" = "
                      "v.\"Номер РМ\" AND n.\"Номер узла\" = v.\"Номер узла\")"),
            0)
      << "branch rows are oriented from their fault node";
  // The branch selection is stored under the panel name without its leading number and with
  // ":vetv" added. CHOICE_VETV takes areas 1 and 2; both models have the same nodes, so the
  // expected count is twice that of model 1.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM PANEL_NYS WHERE panel_name = 'Расчёт ТКЗ (таблицы):vetv'"),
            2 * count(db, "SELECT COUNT(*) FROM NODE WHERE \"Номер РМ\" = 1 AND \"Номер района\" IN (1, 2)"));

  // I(3) is what the package gives for the node on the same model.
  rastr::TemplateMap map;
  // RASTR_PATTERN_NAME pairs an extension with a pattern name. The map is keyed by the name and
  // holds the path of the test template for that extension.
  for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
    map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
  // Needed here because the models below are loaded by the test itself, outside a run. It stays
  // set for the saved model too, until TearDown resets it.
  rastr::RastrFile::patterns = map;
  rastr::RastrModelTKZ model(models_dir() / text::to_path(kTkzSample));
  model.fl.load();
  // The "i" call comes before calc_kz. The lambda is run on the spot: it fills four fields with
  // the same number and leaves the others at their defaults.
  model.calculate_tkz("i", [] {
    rastr::TkzCallArgs init;
    init.rd = init.re_shnt = init.im_shnt = init.n_num = -1000;
    return init;
  }());
  model.calc_kz(KZType::THREE_PHASE, 14);
  // One node was calculated just before, so its result is read from the first row of the table;
  // the empty filter takes every row.
  const double i1 = as_double((*model.tb)("nonsym").get_array("i1", "")[0][0]);
  // Either model number would do for the comparison, since the 2030 file is a byte copy of the
  // sample. The tolerance of 1e-9 means the stored value must not be rounded for display.
  const double stored = as_double(rows(db, "SELECT \"I(3), кА\" FROM NODE WHERE \"Номер узла\" = 14 AND \"Номер РМ\" = 1").at(0, 0));
  EXPECT_NEAR(stored, i1, 1e-9);

  // The saved models carry the graphics texts "I(3)/I(1)" of the nodes of every panel, "-" for no
  // one-phase fault.
  {
    rastr::RastrModelTKZ saved_model(saved / text::to_path(kTkzSample));
    saved_model.fl.load();
    const auto node_text = [&](int ny) { return as_text(saved_model.tb->node().get_array("tkz_3i1f", "ny=" + std::to_string(ny))[0][0]); };
    // Takes "I(3)/I(1)" apart at the first slash. "5.2/4.1" is a pair with dash false, "5.2/-"
    // only with dash true; "/4.1", "5.2/" and a text without a slash fail either way.
    const auto is_pair = [](const std::string& t, bool dash) {
      const auto slash = t.find('/');
      if (slash == std::string::npos || slash == 0) return false;
      return dash ? t.substr(slash + 1) == "-" : t.substr(slash + 1) != "-" && !t.substr(slash + 1).empty();
    };
    EXPECT_TRUE(is_pair(node_text(14), false)) << node_text(14);
    EXPECT_TRUE(is_pair(node_text(21), true)) << node_text(21) << " (a generator node, from the second panel)";
    // The two columns belong to the two ends of a branch. One full pair at one end of one branch
    // is enough, as the test does not fix which branches get a text.
    const auto branches = saved_model.tb->vetv().get_array("tkz_3i1f_ip,tkz_3i1f_iq", "");
    EXPECT_TRUE(std::any_of(branches.begin(), branches.end(), [&](const auto& row) {
      return is_pair(as_text(row[0]), false) || is_pair(as_text(row[1]), false);
    }));
  }

  const stdfs::path calc_book = run / text::to_path("Расчетные значения ТКЗ.xlsx");
  const stdfs::path tt_book = run / text::to_path("ТКЗ тех. требования.xlsx");
  ASSERT_TRUE(stdfs::exists(calc_book));
  ASSERT_TRUE(stdfs::exists(tt_book));
  {
    auto wb = xlsx::Workbook::open(calc_book);
    ASSERT_TRUE(wb.has_sheet("Таблица_узлы_ТКЗ"));
    ASSERT_TRUE(wb.has_sheet("Таблица_ветви_ТКЗ"));
    const auto nodes = texts(wb.sheet("Таблица_узлы_ТКЗ"));
    const auto vetv = texts(wb.sheet("Таблица_ветви_ТКЗ"));
    // The number 5 comes from the panel's pattern, and the branch table takes the next one.
    EXPECT_TRUE(starts(nodes, "Таблица 5 – "));
    EXPECT_TRUE(starts(vetv, "Таблица 6 – "));
    EXPECT_TRUE(holds(nodes, "2026"));
    EXPECT_TRUE(holds(nodes, "2030"));
    // The branch sheet must have no cell with exactly this caption; a longer caption containing
    // these words would not fail the check.
    EXPECT_FALSE(holds(vetv, "КЗ в узле"));
    // Rows by name (the sample's names differ, so the voltage never decides here).
    const auto at = [&](const std::string& t) { return std::find(nodes.begin(), nodes.end(), t) - nodes.begin(); };
    // A text that is not found gets the position nodes.size(), so a missing left side fails its
    // comparison.
    EXPECT_LT(at("ГРЭС-1 500"), at("ПС Заречная 220"));
    EXPECT_LT(at("ПС Заречная 220"), at("ПС Лесная 110"));
    // With the same station name, 110 comes before 500, which excludes an order by falling
    // voltage.
    EXPECT_LT(at("ПС Северная 110"), at("ПС Северная 500"));
    // Nothing follows this row in the chain, so comparing with the size shows that it is there at
    // all.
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
  const stdfs::path out = test::artifacts_dir();
  stdfs::create_directories(out);
  const auto calc_pdf = test::convert_with_libreoffice(calc_book, out);
  const auto tt_pdf = test::convert_with_libreoffice(tt_book, out);
  // GTEST_SKIP returns from the test body, so nothing below runs without LibreOffice. Failures
  // recorded above still make the test fail.
  if (!test::find_program("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  ASSERT_TRUE(calc_pdf && stdfs::file_size(*calc_pdf) > 0);
  ASSERT_TRUE(tt_pdf && stdfs::file_size(*tt_pdf) > 0);
  // The pictures are an extra for viewing: without pdftoppm the test goes on, but when the program
  // is there it must succeed.
  if (test::find_program("pdftoppm")) {
    EXPECT_EQ(test::run_program({"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "2", text::path_text(*calc_pdf),
                                 text::path_text(out / "tkz_calc_tables")},
                                std::chrono::seconds(60)),
              0);
  }

  // An end step that finds its workbook leaves it unchanged.
  const auto written = stdfs::last_write_time(calc_book);
  // The size backs up the time stamp, whose resolution may be too coarse to show a quick rewrite.
  const auto size = stdfs::file_size(calc_book);
  // The end steps are called directly here, not through CalculationService, so the process-wide
  // paths are pointed at the finished run by hand. Without this they would not be tied to the
  // workbook being watched.
  PATHS_WORK.dir_result_date = run;
  PATHS_WORK.path_db = db;
  for (const auto& panel : tkz.gen_panels(true)) {
    // The task object is made anew for each panel from its type, as the registry holds creators
    // and not finished tasks. It therefore brings no results from the run: the existing workbook
    // is what the end step has to notice.
    auto go = GO_TASKS[panel.get_type_panel()].create_model_task(BasePanelKwargs(panel, std::make_shared<TaskAll>(tkz)));
    go->end_all_process(panel);
  }
  EXPECT_EQ(stdfs::last_write_time(calc_book), written);
  EXPECT_EQ(stdfs::file_size(calc_book), size);
}

// With more than the model's display asked for, the card makes the pictures of the calculated models
// as "Рисунки РМ" does.
class TkzGraphicsRun : public TkzRun {
 protected:
  // The base SetUp goes first because it creates the models folder this copy needs. Only one .grf
  // is placed there, named for 2026, while the tests expect drawings of both models.
  void SetUp() override {
    TkzRun::SetUp();
    const auto samples = test::source_root() / "help" / "test_rm";
    const std::string graphics = "Зимний максимум 2026 (минус 25°C).grf";
    stdfs::copy_file(samples / text::to_path(graphics), models_dir() / text::to_path(graphics));
  }

  // The graphics card drawing both models, then the given cards.
  CalculationResult run_with_graphics(const std::vector<std::pair<std::string, yaml::Node>>& more = {}) const {
    yaml::Node panels = yaml::Node::mapping();
    // "[1]" in DRAWINGS_NAME_PATTERN is the first figure number after "Г.", so two drawn models
    // give Г.1 and Г.2. ONLY_RM_FOR_GRAPHICS is false here, unlike in the first test: that is what
    // asks for drawings besides the texts in the models.
    panels.set("0 Расчёт ТКЗ (рисунки)",
               yaml::Node::mapping({{"CHOICE", "ny=14"},
                                    {"ONLY_RM_FOR_GRAPHICS", false},
                                    {"DRAWINGS_NAME_PATTERN", "[Рисунок Г.][1] - [Токи КЗ] ... [Южный энергорайон.]"},
                                    {"DOCX_TITLE", "Приложение Г Результаты расчетов токов КЗ"},
                                    {"DOCX_FORMAT", "A3"},
                                    {"DOCX_ORIENTATION", "Альбомная"},
                                    {"SAVE_DXF", false},
                                    {"SAVE_PDF", false},
                                    {"DXF_PARAMETERS", ""}}));
    // The keys in "more" bring their own leading numbers, which should go on from the 0 of the
    // graphics card.
    for (const auto& [key, values] : more) panels.set(key, values);
    // One process, so that the figures are numbered in model order.
    TaskAll tkz = task(panels, 1);
    // Set here and not in task(), because only these runs need a template for graphics files.
    tkz.settings["common"].set("path_pattern_grf", test::rastr_template("grf"));
    return CalculationService::execute("tkz", tkz);
  }
};

TEST_F(TkzGraphicsRun, GraphicsCardDrawsTheCalculatedModels) {
  const CalculationResult result = run_with_graphics();
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  // One drawing for each of the two models. Drawings_RM keeps the full panel key with its leading
  // "0", whereas PANEL_NYS stores the name without it.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Drawings_RM WHERE NamePanel = '0 Расчёт ТКЗ (рисунки)'"), 2);
}

// The note cites the figures of both drawn models.
TEST_F(TkzGraphicsRun, TheNoteCitesTheDrawingsOfTheGraphicsCard) {
  // The note panel follows the graphics card because it cites the figures that card makes. It runs
  // on an empty mapping, that is, without settings of its own.
  const CalculationResult result = run_with_graphics({{"1 Пояснительная записка (ТКЗ)", yaml::Node::mapping()}});
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path note = *result.results_dir / text::to_path("Пояснительная_записка_ТКЗ.docx");
  ASSERT_TRUE(stdfs::exists(note));
  std::string text;
  // The line break between paragraphs keeps a phrase from matching across two of them, so the
  // expected sentence has to stand within one paragraph.
  for (const auto& paragraph : docx::Document(note).paragraphs()) text += paragraph.text() + "\n";
  EXPECT_NE(text.find("Графическое представление результатов расчётов токов КЗ приведено в приложении Г на рисунках "
                      "Г.1 – Г.2."),
            std::string::npos)
      << text;
}

TEST_F(TkzRun, BadInputIsReportedWithThePanel) {
  struct Case {
    const char* name;
    yaml::Node panel;
    std::string fragment;
  };
  // The bracket in "na=(1" is never closed. The expected fragment ends with an opening "[", so the
  // panel name must be followed by a detail whose wording the test leaves open.
  const Case cases[] = {
      {"selection", yaml::Node::mapping({{"CHOICE", "na=(1"}}), "Панель [Расчёт ТКЗ (рисунки)]. ["},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    yaml::Node panels = yaml::Node::mapping();
    panels.set("0 Расчёт ТКЗ (рисунки)", c.panel);
    // A bad selection must come back as a result with success false and a message; an exception
    // escaping from execute would fail the test.
    const CalculationResult result = CalculationService::execute("tkz", task(panels));
    EXPECT_FALSE(result.success);
    EXPECT_NE(result.message.find(c.fragment), std::string::npos) << result.message;
  }

  // A pattern without "[N]": the end step fails naming panel and field, and writes no workbook.
  yaml::Node panels = yaml::Node::mapping();
  panels.set("0 Расчёт ТКЗ (таблицы)", yaml::Node::mapping({{"CHOICE", "ny=14"}, {"PATTERN_NAME", "Таблица"}}));
  const CalculationResult result = CalculationService::execute("tkz", task(panels));
  EXPECT_FALSE(result.success);
  EXPECT_NE(result.message.find("Настройка: панель «Расчёт ТКЗ (таблицы)», поле «Шаблон названия таблицы»."),
            std::string::npos)
      << result.message;
  // The whole tkz folder is searched, because the test does not rely on a failed run giving its
  // results_dir.
  for (const auto& entry : stdfs::recursive_directory_iterator(models_dir() / "tkz"))
    EXPECT_NE(entry.path().filename(), text::to_path("Расчетные значения ТКЗ.xlsx")) << entry.path();
}

TEST(GoEquipmentTKZNames, AppendixPrefixFromTheDocumentTitle) {
  const std::string base = "Проверка оборудования ТКЗ узлы.xlsx";
  // The prefix is the first two words of the title, and the rest is dropped. The next line shows
  // that the case of the first word does not matter and that it is kept as typed.
  EXPECT_EQ(GoEquipmentTKZ::_build_xl_name("Приложение Д.2 Любой текст", base), "Приложение Д.2 " + base);
  EXPECT_EQ(GoEquipmentTKZ::_build_xl_name("приложение г.1", base), "приложение г.1 " + base);
  // Without a second word, or with another first word as in the next line, the base name stays as
  // it is.
  EXPECT_EQ(GoEquipmentTKZ::_build_xl_name("Приложение", base), base);
  EXPECT_EQ(GoEquipmentTKZ::_build_xl_name("Таблицы Г.1", base), base);
  // Each of the six characters of "../../" becomes "_", so no path separator gets into the file
  // name, while the single dot in "Д.2" above is kept.
  EXPECT_EQ(GoEquipmentTKZ::_build_xl_name("Приложение ../../Г Текст", base), "Приложение ______Г " + base);
}

// Node 14 calculated on the sample, as the run will calculate it.
std::unique_ptr<rastr::RastrModelTKZ> calculated_sample(const stdfs::path& path) {
  rastr::TemplateMap map;
  for (const auto& [extension, name] : rastr::RASTR_PATTERN_NAME)
    map[std::string(name)] = text::to_path(test::rastr_template(std::string(extension)));
  rastr::RastrFile::patterns = map;
  auto model = std::make_unique<rastr::RastrModelTKZ>(path);
  model->fl.load();
  model->ensure_tkz_calculated("ny=14");
  return model;
}

// The equipment workbook of the check: breakers and disconnectors at node 14 and its connections
// (one failing at the buses and passing at its connection, one failing both, one without a place), a
// node 105 the model lacks and a branch place written reversed.
stdfs::path write_equipment_workbook(const stdfs::path& models_dir) {
  // The connection of node 14 that carries the smallest share of its fault: a breaker rated between
  // that connection's effective current and the bus current fails at the buses and passes there.
  auto sample = calculated_sample(models_dir / text::to_path(kTkzSample));
  EXPECT_TRUE(sample->all_node && sample->all_node->find(14));
  tkz::NodeKZ& node = *sample->all_node->find(14);
  node.calc_parameters_tkz();  // as the results store does before saving
  const DataTable own = node.get_data_node_for_db();
  const double i3 = as_double(own.at(0, "I(3), кА")), i1 = as_double(own.at(0, "I(1), кА"));
  // The larger of the two currents stands for the stress at the buses.
  const double bus = std::max(i3, i1);
  const DataTable feeds = node.get_data_vetv_for_db();
  // Starting from the bus current means that only a connection with a strictly smaller effective
  // current can be chosen; if there is none, end stays 0 and the check after the loop reports it.
  double best = bus;
  std::int64_t end = 0, np = 0;
  for (std::size_t r = 0; r < feeds.row_count(); ++r) {
    const std::int64_t other = as_int(feeds.at(r, "Узел конца ветви"));
    // A row without a far node cannot be written as a branch place, so it is passed over.
    if (other == 0) continue;
    const double a3 = as_double(feeds.at(r, "I(3) в прис. макс.")), a1 = as_double(feeds.at(r, "I(1) в прис. макс."));
    // A breaker may have to cut either the share coming through its own connection or the rest of
    // the fault, for both fault types. With i3 = 10, i1 = 8, a3 = 3 and a1 = 2 this is max(3, 7,
    // 2, 6) = 7.
    const double effective = std::max({a3, i3 - a3, a1, i1 - a1});
    // The commas join three assignments into one statement, so all of them depend on the
    // condition.
    if (effective < best) best = effective, end = other, np = as_int(feeds.at(r, "Номер параллельности"));
  }
  EXPECT_NE(end, 0) << "no connection of node 14 carries less than its whole fault";
  // Puts the process-wide templates back before the run under test starts.
  rastr::RastrFile::patterns.reset();
  // Halfway between the two currents, turned from kA into A: with best = 7 and bus = 10 the rating
  // is 8500, too little for the buses and enough for the connection.
  const double between_a = (best + bus) / 2 * 1000;
  // The parallel number is added only when it is not 0, so the place reads "14,20" or "14,20,1".
  // The reversed form below swaps the two nodes and keeps that number last.
  const std::string branch = "14," + std::to_string(end) + (np ? "," + std::to_string(np) : "");
  const std::string reversed = std::to_string(end) + ",14" + (np ? "," + std::to_string(np) : "");

  // Value takes the type it is given, hence the explicit std::int64_t in the rows; the second
  // lambda turns literals into std::string so that they are stored as text.
  const auto v = [](auto x) { return Value{x}; };
  const auto t = [](const char* x) { return Value{std::string(x)}; };
  // В-1 has the rating computed above. В-2, placed at the node itself, and В-3, without a place,
  // get a far smaller one. The 1e6 in the last column is large enough to leave the breaking
  // current to decide.
  const DataTable breakers = DataTable::from_rows(
      {"ny", "place", "name", "Наименование присоединения", "Тип оборудования", "Iоткл., кА", "Iтер. норм, кА"},
      {{v(std::int64_t{14}), Value{branch}, t("В-1"), t("ВЛ 1"), t("ВГТ-110"), v(between_a), v(1e6)},
       {v(std::int64_t{14}), t("14"), t("В-2"), t(""), t("-"), v(1000.0), v(1e6)},
       {v(std::int64_t{14}), t(""), t("В-3"), t("ВЛ 3"), t("ВМТ"), v(1000.0), v(1e6)}});
  // The huge ratings let the disconnectors pass. Р-1 supplies the low-voltage node, Р-2 the
  // reversed branch and Р-3 the node that the models lack.
  const DataTable disconnectors = DataTable::from_rows(
      {"ny", "place", "name", "Вид оборудования", "Iдин., кА"},
      {{v(std::int64_t{21}), t(""), t("Р-1"), t("Разъединитель"), v(1e6)},
       {v(std::int64_t{14}), Value{reversed}, t("Р-2"), t("Разъединитель"), v(1e6)},
       {v(std::int64_t{105}), t(""), t("Р-3"), t("Разъединитель"), v(1e6)}});
  // Written next to the models folder and not into it, so it does not lie among the run's source
  // files. Without the index column the sheet starts with ny.
  const stdfs::path workbook = models_dir.parent_path() / text::to_path("оборудование.xlsx");
  df_in_excel({{"Выключатели", &breakers}, {"Разъединители", &disconnectors}}, workbook, {.index = false});
  return workbook;
}

TEST_F(TkzRun, EquipmentCheckWritesBothWorkbooksTheMissingNodesAndTheBridge) {
  const stdfs::path workbook = write_equipment_workbook(models_dir());

  yaml::Node panels = yaml::Node::mapping();
  // "*" takes both sheets. The counter in "[1]" runs on through both result workbooks: Г.1.1 and
  // Г.1.2 in the node book, Г.1.3 and Г.1.4 in the branch book. "{оборудование}" is replaced by
  // the kind of equipment and where it is checked.
  panels.set("0 Проверка оборудования",
             yaml::Node::mapping({{"PATH_XL", text::path_text(workbook)}, {"SHEETS", "*"},
                     {"PATTERN_NAME", "Таблица Г.1.[1] – Проверка {оборудование}"}}));
  const CalculationResult result = CalculationService::execute("tkz", task(panels, 1));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path run = *result.results_dir;
  const stdfs::path db = run / text::to_path("Данные") / text::to_path("Данные.db");

  const stdfs::path node_book = run / text::to_path("Приложение Г.1 Проверка оборудования ТКЗ узлы.xlsx");
  const stdfs::path vetv_book = run / text::to_path("Приложение Г.1 Проверка оборудования ТКЗ ветви.xlsx");
  // The static member holds the bare file name, without the run folder.
  EXPECT_EQ(GoEquipmentTKZ::path_xl_exam_node, node_book.filename().string());
  ASSERT_TRUE(stdfs::exists(node_book));
  ASSERT_TRUE(stdfs::exists(vetv_book));
  {
    auto wb = xlsx::Workbook::open(node_book);
    ASSERT_EQ(wb.sheet_names(), (std::vector<std::string>{"Выключатели", "Разъединители"}));
    const auto cells = texts(wb.sheet("Выключатели"));
    EXPECT_TRUE(holds(cells, "Таблица Г.1.1 – Проверка выключателей на шинах энергообъектов"));
    EXPECT_EQ(xlsx::to_display_text(wb.sheet("Выключатели").value(2, 2)), "Наименование");
    const xlsx::Worksheet& low = wb.sheet("Разъединители");
    EXPECT_TRUE(holds(texts(low), "Таблица Г.1.2 – Проверка разъединителей на шинах энергообъектов"));
    // Node 21 is below 100 kV: its one-phase current and Та(0) are dashes in both years.
    std::vector<std::string> dashed;
    // Captions are in row 3, the data starts at row 5 and column 1 holds the node number. Only the
    // two one-phase columns are looked at, and they repeat for each year.
    for (std::uint32_t c = 1; c <= low.max_col(); ++c) {
      const std::string caption = xlsx::to_display_text(low.value(3, c));
      if (caption != "I(1ф), кА" && caption != "Та(0), c") continue;
      for (std::uint32_t r = 5; r <= low.max_row(); ++r)
        if (xlsx::to_display_text(low.value(r, 1)) == "21") dashed.push_back(xlsx::to_display_text(low.value(r, c)));
    }
    // Two captions in two years for the single row of node 21 give four dashes. The parentheses
    // matter: they mean four copies of the text.
    EXPECT_EQ(dashed, (std::vector<std::string>(4, "-")));
  }
  {
    auto wb = xlsx::Workbook::open(vetv_book);
    // Breakers only, although Р-2 names a branch as well. The comparison also fixes the order of
    // the sheets.
    ASSERT_EQ(wb.sheet_names(), (std::vector<std::string>{"Выключатели", "Выключатели (узлы)"}));
    EXPECT_TRUE(holds(texts(wb.sheet("Выключатели")), "Таблица Г.1.3 – Проверка выключателей по присоединениям"));
    EXPECT_TRUE(holds(texts(wb.sheet("Выключатели (узлы)")), "Таблица Г.1.4 – Проверка выключателей по присоединениям"));
  }

  const DataTable missing = rows(db, "SELECT \"Данные отсутствующие в РМ\", \"Лист\" FROM EQUIPMENT_NOT_IN_RM");
  // One row per model for the same missing node.
  ASSERT_EQ(missing.row_count(), 2u) << missing;
  for (std::size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(missing.at(r, 0), Value{std::string("Узел 105 отсутствует в РМ")});
    EXPECT_EQ(missing.at(r, 1), Value{std::string("Разъединители")});
  }
  // The table has a row per model, but the message appears once and lists both models. Their order
  // in the text is fixed because the run uses one process.
  const DataTable messages =
      rows(db, "SELECT \"Сообщение\" FROM Calc_Messages WHERE \"Сообщение\" LIKE '%Узел 105%'");
  ASSERT_EQ(messages.row_count(), 1u);
  EXPECT_EQ(as_text(messages.at(0, 0)),
            "Лист: Разъединители | Узел 105 отсутствует в РМ | РМ: " + kTkzSample + ", " + k2030);

  std::string golden =
      test::read_file(test::source_root() / "tests" / "application" / "go_tasks" / "data" / "equipment_narrative_bridge.json");
  // As a JSON string: Windows' separators are escaped.
  golden = text::replace(golden, "{WORKBOOK}", text::replace(text::path_text(workbook), "\\", "\\\\"));
  // A byte comparison, so spacing and key order count too. The stored sample ends with a line
  // break that the written file does not have. The workbook path differs from run to run and was
  // filled in above.
  EXPECT_EQ(fs::read_file_bytes(run / text::to_path("Данные") / "equipment_narrative_bridge.json") + "\n", golden);

  const stdfs::path out = test::artifacts_dir();
  stdfs::create_directories(out);
  const auto node_pdf = test::convert_with_libreoffice(node_book, out);
  const auto vetv_pdf = test::convert_with_libreoffice(vetv_book, out);
  if (!test::find_program("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  EXPECT_TRUE(node_pdf && stdfs::file_size(*node_pdf) > 0);
  EXPECT_TRUE(vetv_pdf && stdfs::file_size(*vetv_pdf) > 0);
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

// The note stands last among the panels because it reports on what the tables, the requirements
// and the equipment check produced. It numbers its tables by its own chapters (3.1, 3.2), whatever
// number the table panel's pattern starts from.
TEST_F(TkzRun, TheShortCircuitNoteAndItsEquipmentAppendix) {
  const stdfs::path workbook = write_equipment_workbook(models_dir());
  yaml::Node panels = yaml::Node::mapping();
  panels.set("0 Расчёт ТКЗ (таблицы)",
             yaml::Node::mapping({{"PIVOT_NODE", true}, {"PIVOT_VETV", true}, {"CHOICE", "na=1"}, {"CHOICE_VETV", "na=1"},
                                  {"PATTERN_NAME", "Таблица [5] – Результаты расчетов токов КЗ на шинах объектов"}}));
  panels.set("1 Расчёт ТКЗ (тех. требований)", yaml::Node::mapping({{"PIVOT_NODE", true}, {"CHOICE", "ny=14 | ny=21"}}));
  panels.set("2 Проверка оборудования",
             yaml::Node::mapping({{"PATH_XL", text::path_text(workbook)}, {"SHEETS", "*"},
                                  {"PATTERN_NAME", "Таблица Г.1.[1] – Проверка {оборудование}"}}));
  panels.set("3 Пояснительная записка (ТКЗ)", yaml::Node::mapping());
  const CalculationResult result = CalculationService::execute("tkz", task(panels, 1));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path run = *result.results_dir;
  const stdfs::path note = run / text::to_path("Пояснительная_записка_ТКЗ.docx");
  const stdfs::path appendix = run / text::to_path("Приложение Г.1 Проверка оборудования по токам КЗ.docx");
  ASSERT_TRUE(stdfs::exists(note));
  ASSERT_TRUE(stdfs::exists(appendix));

  // The appendix: A3 landscape, its tables repeating their header rows on every page.
  {
    docx::Document document(appendix);
    const auto section = document.last_section();
    EXPECT_GT(section.page_width().twips(), section.page_height().twips());
    // 23811 twips are 420 mm, the long side of A3, at 1440 twips to the inch. The tolerance of 30
    // is about half a millimetre.
    EXPECT_NEAR(section.page_width().twips(), 23811, 30);
    const auto tables = document.tables();
    // Without this check the loop below would pass on a document that has no tables.
    ASSERT_FALSE(tables.empty());
    for (const auto& table : tables) EXPECT_TRUE(table.row(0).repeats_as_header());
  }

  // A folder of its own keeps the short names used here, such as note.txt, apart from the other
  // tests' files.
  const stdfs::path out = test::artifacts_dir() / "tkz_note";
  stdfs::create_directories(out);
  const auto note_pdf = test::convert_with_libreoffice(note, out);
  const auto appendix_pdf = test::convert_with_libreoffice(appendix, out);
  if (!test::find_program("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  ASSERT_TRUE(note_pdf && appendix_pdf);
  // Unlike pdftoppm further down, pdftotext is required once LibreOffice is present, because the
  // text checks read its output.
  ASSERT_EQ(test::run_program({"pdftotext", text::path_text(*note_pdf), text::path_text(out / "note.txt")},
                              std::chrono::seconds(60)),
            0);
  std::string text;
  // Lines are joined with spaces because the PDF text breaks where the page does, and an expected
  // phrase may run over a line end.
  for (const std::string& line : text::split_lines(test::read_file(out / "note.txt"))) text += line + " ";
  for (const char* expected :
       {"3. Расчет токов КЗ и проверка оборудования", "Таблица 3.1 – Результаты расчетов токов КЗ на объектах рассматриваемой сети",
        "приведены в таблицах 3.1 - 3.2", "на этапы 2026, 2030 годов",
        "Таблица 3.2.1 – Оборудование, не соответствующее токам КЗ", "Выводы",
        "Технические требования к параметрам основного электротехнического оборудования"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text.substr(0, 3000);
  if (test::find_program("pdftoppm")) {
    // The results of these two calls are not checked: the pictures are only for looking at.
    test::run_program({"pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "3", text::path_text(*note_pdf),
                       text::path_text(out / "note")},
                      std::chrono::seconds(60));
    test::run_program({"pdftoppm", "-png", "-r", "40", "-f", "1", "-l", "1", text::path_text(*appendix_pdf),
                       text::path_text(out / "appendix")},
                      std::chrono::seconds(60));
  }
}

}  // namespace
}  // namespace velto
