// The test tasks of "Файл → Тестовые задания" run through the pool over a copy of help/test_rm, as the
// first start installs them: each succeeds and shows what its module's result cards make of the samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "application/modules/calc_disables_steps.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/task/task_all.h"
#include "core/sqlite/sql.h"
#include "infrastructure/config/first_start/settings_first_start.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/external_program.h"
#include "support/temp_dir.h"
#include "support/test_artifacts.h"
#include "support/test_rm_tasks.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

class TestRmRun : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    install_calc_disables_steps();
    test::copy_test_rm_samples(models_dir());
  }
  void TearDown() override {
    disables_steps::install(nullptr);
    RunTest::TearDown();
  }

  // The shipped task with its paths pointed at the copy, as the first start does, and the settings of
  // a fresh installation with the shipped templates.
  TaskAll installed(const std::string& file_name) const {
    const stdfs::path path = models_dir() / text::to_path(file_name);
    test::write_file(path, rewrite_test_rm_paths(test::read_file(path), models_dir()));
    TaskAll task = TaskAll::load(path);
    yaml::Node settings = USER.to_dict();
    const auto templates = test::source_root() / "resources" / "rastr_templates";
    for (const auto& [key, name] : {std::pair{"path_pattern_rg2", "режим.rg2"}, {"path_pattern_rst", "динамика.rst"},
                                    {"path_pattern_sch", "сечения.sch"}, {"path_pattern_grf", "графика.grf"},
                                    {"path_pattern_ut2", "траектория утяжеления.ut2"},
                                    {"path_pattern_kpr", "контр-е величины.kpr"}})
      settings["common"].set(key, text::path_text(templates / text::to_path(name)));
    settings["common"].set("load_same_name_files", true);
    settings["general"].set("max_processors", 2);
    task.settings = settings;
    return task;
  }

  static std::int64_t count(const stdfs::path& db, const std::string& query) {
    return as_int(sql::get_df_from_sql_query(query, db).at(0, 0));
  }

  // The logs of the model processes of the run, one text.
  std::string child_logs() const {
    std::string text;
    for (const auto& entry : stdfs::directory_iterator(base_ / "logs"))
      if (text::path_text(entry.path().filename()).starts_with("process_")) text += test::read_file(entry.path());
    return text;
  }
};

TEST_F(TestRmRun, CalcTaskFindsAViolationOfEveryKind) {
  // The shipped task draws its situations into the figures document.
  if (!test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  const CalculationResult result = CalculationService::execute("calc", installed("Тестовое задание.calc"));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  const std::string in_type = " t JOIN Combinations c ON c.rm_id = t.rm_id AND c.comb_id = t.comb_id WHERE c.\"Тип СРС\" = ";
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM HIGH_I" + in_type + "'Р' AND t.i_zag > 100"), 0)
      << "a current above ДДТН in a repair scheme";
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM LOW_U WHERE vras < umin_av"), 0) << "a voltage below АДН";
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM HIGH_SECTION WHERE psech > pmax"), 0) << "a section above МДП";
  // Branches are named by their dispatch names: the circuits and the transformers apart.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM HIGH_I WHERE \"Контролируемые элементы\" LIKE '% - %' AND "
                      "\"Контролируемые элементы\" NOT LIKE 'ВЛ %'"),
            0);
  // The result cards: the pivots, the equipment selection and the note.
  bool pivots = false;
  for (const auto& entry : stdfs::directory_iterator(*result.results_dir))
    pivots = pivots || text::path_text(entry.path().filename()).starts_with("Приложение В Таблицы В.");
  EXPECT_TRUE(pivots);
  EXPECT_TRUE(stdfs::exists(*result.results_dir /
                            text::to_path("Таблицы Токовая загрузка для выбора оборудования.xlsx")));
  EXPECT_TRUE(stdfs::exists(*result.results_dir / text::to_path("Пояснительная_записка.docx")));
  test::keep_artifact(db, "test_rm_calc.db");
}

// Without a converter for the figures only their Word document is missing, said in a final message:
// the pivots, the equipment tables and the note are written all the same.
TEST_F(TestRmRun, CalcTaskWithoutInkscapeSkipsOnlyTheFiguresDocument) {
  const std::string kept = USER.general.inkscape_path;
  USER.general.inkscape_path = text::path_text(models_dir() / "no-inkscape" / "inkscape.exe");
  const CalculationResult result = CalculationService::execute("calc", installed("Тестовое задание.calc"));
  USER.general.inkscape_path = kept;
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path run = *result.results_dir;
  bool pivots = false, figures = false;
  for (const auto& entry : stdfs::directory_iterator(run)) {
    const std::string name = text::path_text(entry.path().filename());
    pivots = pivots || name.starts_with("Приложение В Таблицы В.");
    figures = figures || (name.starts_with("Рисунки ") && entry.path().extension() == ".docx");
  }
  EXPECT_TRUE(pivots);
  EXPECT_FALSE(figures);
  EXPECT_TRUE(stdfs::exists(run / text::to_path("Таблицы Токовая загрузка для выбора оборудования.xlsx")));
  EXPECT_TRUE(stdfs::exists(run / text::to_path("Пояснительная_записка.docx")));
  const stdfs::path db = run / text::to_path("Данные") / text::to_path("Данные.db");
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM Calc_Messages WHERE \"Сообщение\" LIKE 'Документ рисунков%не создан%Inkscape%'"), 0);
}

// The four regimes and the short-circuit model compared with the first of them.
TEST_F(TestRmRun, EditTaskComparesTheModels) {
  const CalculationResult result = CalculationService::execute("edit", installed("Тестовое задание.edit"));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  EXPECT_NE(result.message.find("(расчетных файлов: 5)"), std::string::npos) << result.message;
  EXPECT_TRUE(stdfs::exists(*result.results_dir / text::to_path("[0] Сравнение РМ.xlsx")));
}

// The start and the limit flow of every loading that reached a limit, in the normal scheme or after an
// outage, and the steps of every loading.
struct Loading {
  bool normal = false;
  double start = 0, limit = 0;
};

struct Loadings {
  std::vector<Loading> flows;
  std::vector<int> steps;
};

Loadings loadings_in(const std::string& logs) {
  Loadings out;
  const std::regex flows("Начальная загрузка: ([0-9.]+) МВт\nДопустимый переток в (нормальной|послеаварийной) "
                         "[^\n]*\nПредельный переток: ([0-9.]+) МВт");
  for (auto it = std::sregex_iterator(logs.begin(), logs.end(), flows); it != std::sregex_iterator(); ++it)
    out.flows.push_back({(*it)[2].str() == "нормальной", std::stod((*it)[1].str()), std::stod((*it)[3].str())});
  const std::regex steps("Утяжеление завершено \\(достигнут предел\\): [^\n]*шагов ([0-9]+)");
  for (auto it = std::sregex_iterator(logs.begin(), logs.end(), steps); it != std::sregex_iterator(); ++it)
    out.steps.push_back(std::stoi((*it)[1].str()));
  return out;
}

TEST_F(TestRmRun, StaticTaskLoadsTheSectionOverManySteps) {
  const CalculationResult result = CalculationService::execute("static", installed("Тестовое задание.static"));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const std::string logs = child_logs();
  const Loadings found = loadings_in(logs);
  // Every model in its normal scheme and in the outages that keep a balanced regime; the loading goes on
  // well past the start in the normal schemes, an outage may leave less to the limit.
  ASSERT_GT(found.flows.size(), 4u) << logs;
  EXPECT_EQ(found.steps.size(), found.flows.size());
  std::size_t normal = 0;
  for (const Loading& loading : found.flows) {
    EXPECT_GT(loading.limit, loading.start) << loading.start;
    if (!loading.normal) continue;
    ++normal;
    EXPECT_GT(loading.limit, loading.start + 300) << loading.start;
  }
  EXPECT_EQ(normal, 4u);
  EXPECT_GE(std::count_if(found.steps.begin(), found.steps.end(), [](int steps) { return steps > 10; }), 4);
}

TEST_F(TestRmRun, TkzTaskCalculatesTheShortCircuitModel) {
  const CalculationResult result = CalculationService::execute("tkz", installed("Тестовое задание.tkz"));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  EXPECT_EQ(count(db, "SELECT COUNT(DISTINCT \"Номер РМ\") FROM NODE"), 1);
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM NODE WHERE \"I(3), кА\" > 0"), 0);
}

// Without the trajectory the engine's own words reach the error window, without the kind of the error.
TEST_F(TestRmRun, StaticTaskWithoutTheTrajectoryShowsTheEngineMessage) {
  TaskAll task = installed("Тестовое задание.static");
  TaskPanels panels;
  for (const auto& entry : task.panels.entries())
    if (entry.key.find("Загрузка файла") == std::string::npos) panels.add(entry.key, *entry.values);
  task.panels = panels;
  const CalculationResult result = CalculationService::execute("static", task);
  ASSERT_FALSE(result.success);
  EXPECT_NE(result.message.find("Не найдена таблица траектории утяжеления ut_node"), std::string::npos) << result.message;
  EXPECT_EQ(result.message.find("RastrEngineError"), std::string::npos) << result.message;
  EXPECT_EQ(result.message.find("velto::"), std::string::npos) << result.message;
  EXPECT_NE(result.traceback_text.find("RastrEngineError"), std::string::npos) << result.traceback_text;
}

}  // namespace
}  // namespace velto
