// The shipped calc task with the drawings panel run through the pool over the four sample models
// and their graphics: every situation with a violation leaves its model copy, its picture and its
// row; at the end they are numbered, and their Word document and list are written.

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>
#include <tuple>

#include "application/modules/calc_disables_steps.h"
#include "application/notes/steady_state_note_parts_install.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "core/docx/document.h"
#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "domain/drawings/drawing_check_service.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/external_program.h"
#include "support/panel_defaults.h"
#include "support/pdf_fixture.h"
#include "support/test_rm_tasks.h"
#include "vocabulary/constants/calc_tables.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Runs the shipped calc task from end to end and compares the database, pictures, documents and
// workbooks in its result folder. SetUp installs the outage steps and copies one sample model,
// task() builds the panels and settings, and a test may change these before handing the task to
// CalculationService. Most checks take their expected values from Данные.db of the same run and
// compare them with the files. Tests in which the main process itself draws must also call
// use_shipped_templates. TearDown removes the installed steps, which belong to the process and not
// to the fixture.
class CalcDrawingsRun : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    install_calc_disables_steps();
    // One model keeps the run short: every situation of the sample stores its loaded branches.
    copy_sample_models(false);
    stdfs::copy_file(test::source_root() / "help" / text::to_path("velto_Сделать рисунки в word.rbs"),
                     base_ / "help" / text::to_path("velto_Сделать рисунки в word.rbs"));
  }
  void TearDown() override {
    disables_steps::install(nullptr);
    RunTest::TearDown();
  }

  // With `all` false only the files of the one summer model are taken: its .rg2 and the .sch and
  // .grf of the same stem.
  void copy_sample_models(bool all) const {
    stdfs::create_directories(models_dir());
    for (const auto& entry : stdfs::directory_iterator(test::test_rm_source_folder())) {
      const auto ext = entry.path().extension();
      if (!all && text::path_text(entry.path().stem()) != "Летний максимум 2026 (25°C)") continue;
      const auto target = models_dir() / entry.path().filename();
      // Files already present are skipped. This lets a test call the method with true after SetUp
      // has copied the first model, which copy_file would otherwise reject with an exception.
      if ((ext == ".rg2" || ext == ".sch" || ext == ".grf") && !stdfs::exists(target)) stdfs::copy_file(entry.path(), target);
    }
  }

  // `keep_none` flips two switches together: VIOLATIONS_ONLY goes off and SAVE_DATA_DRAWINGS goes
  // on. The calculation then leaves no drawings of violations but stores what is needed to replay
  // its situations later. `save_rg2` decides whether model copies are written beside the pictures.
  TaskAll task(bool save_rg2, bool keep_none = false) const {
    TaskAll task = test::calc_task_without_result_cards();
    TaskPanels panels;
    // The panels of the shipped task are carried over as they are, except the summary of
    // violations, which is switched off.
    for (const auto& entry : task.panels.entries()) {
      yaml::Node values = *entry.values;
      if (entry.key.find("Сводные таблицы с нарушениями") != std::string::npos) values.set("DISABLE_PANEL", true);
      panels.add(entry.key, values);
    }
    // The panel keys start with a number; tests that add one more panel after this one use 4.
    panels.add("3 Расчёты в графическом виде",
               yaml::Node::mapping({{"SELECTION_PANEL", false},
                                    {"DISABLE_PANEL", false},
                                    {"EXPLANATION_PANEL", ""},
                                    {"VISIBILITY_PANEL", false},
                                    {"VIOLATIONS_ONLY", !keep_none},
                                    {"SAVE_ALL_SRS", false},
                                    {"SAVE_INITIAL_MODES", false},
                                    {"SAVE_DATA_DRAWINGS", keep_none},
                                    {"SAVE_RG2", save_rg2},
                                    {"SAVE_DXF", true},
                                    {"SAVE_PDF", false},
                                    {"DXF_PARAMETERS", ""},
                                    {"DRAWINGS_NAME_PATTERN",
                                     "[Рисунок Б.1.][1] - Номер СРС. [Вариант 1] ... [Южный энергорайон.]"},
                                    {"DOCX_FORMAT", "A3"},
                                    {"DOCX_ORIENTATION", "Альбомная"},
                                    {"DOCX_TITLE", "Приложение Б Результаты расчетов установившихся "
                                                   "электроэнергетических режимов в графическом виде"}}));
    task.panels = panels;
    task.source.set("FOLDER", text::path_text(models_dir()));
    yaml::Node settings = USER.to_dict();
    const auto templates = test::source_root() / "resources" / "rastr_templates";
    settings["common"].set("path_pattern_rg2", text::path_text(templates / text::to_path("режим.rg2")));
    settings["common"].set("path_pattern_sch", text::path_text(templates / text::to_path("сечения.sch")));
    settings["common"].set("path_pattern_grf", text::path_text(templates / text::to_path("графика.grf")));
    settings["common"].set("load_same_name_files", true);
    settings["general"].set("max_processors", 2);
    // Without Inkscape the path from the user settings stays as it is. Tests that cannot do
    // without the program skip themselves first.
    if (const auto inkscape = test::find_program("inkscape"))
      settings["general"].set("inkscape_path", text::path_text(*inkscape));
    task.settings = settings;
    return task;
  }

  // The main process reloads the models with the templates of the user settings.
  static void use_shipped_templates() {
    const auto templates = test::source_root() / "resources" / "rastr_templates";
    // The task carries its own copy of the settings, so this changes nothing for task(). Both
    // places have to name the same template files, or the main process would read the models
    // differently from the run.
    USER.common.path_pattern_rg2 = text::path_text(templates / text::to_path("режим.rg2"));
    USER.common.path_pattern_sch = text::path_text(templates / text::to_path("сечения.sch"));
    USER.common.path_pattern_grf = text::path_text(templates / text::to_path("графика.grf"));
    USER.common.load_same_name_files = true;
  }

  static DataTable rows(const stdfs::path& db, const std::string& query) { return sql::get_df_from_sql_query(query, db); }
};

TEST_F(CalcDrawingsRun, SituationsWithViolationsGetTheirDrawingsNumbersAndDocument) {
  if (!test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  const CalculationResult result = CalculationService::execute("calc", task(true));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path run = *result.results_dir;
  const stdfs::path db = run / text::to_path("Данные") / text::to_path("Данные.db");

  const DataTable drawings = rows(db, "SELECT rm_id, comb_id, action_id, \"Имя файла\", \"Наименование рисунка\", "
                                      "\"Источник\" FROM Drawings_info ORDER BY rm_id, comb_id, action_id");
  // An empty table would let the loop below pass without checking anything.
  ASSERT_GT(drawings.row_count(), 0u);
  // Exactly the modelled situations with a violation: the current and power tables hold every loaded
  // element, so only a loading above 100 % of the level of its situation (АДТН after a disturbance) counts.
  const auto stored = [&](const char* table) {
    // Asks the schema first, because a SELECT from a table that does not exist is an SQL error.
    // Except for HIGH_I, the tables of violations are treated as optional here.
    return as_int(rows(db, std::string("SELECT COUNT(*) FROM sqlite_master WHERE name = '") + table + "'").at(0, 0)) > 0;
  };
  const auto over_level = [](const char* table, const char* ddtn, const char* adtn) {
    // instr gives 0 when the letter is absent, so the type of the situation picks the column. With
    // a loading of 130 % of ДДТН and 95 % of АДТН, a type containing "О" is judged by 95 and left
    // out, while a type without it is judged by 130 and counted.
    return std::string("SELECT t.rm_id, t.comb_id, t.action_id FROM ") + table +
           " t JOIN Combinations c USING (rm_id, comb_id) WHERE (CASE WHEN instr(c.\"Тип СРС\", 'О') > 0 THEN t." + adtn +
           " ELSE t." + ddtn + " END) > 100";
  };
  std::string situations = over_level("HIGH_I", "i_zag", "i_zag_av");
  if (stored("HIGH_S")) situations += " UNION " + over_level("HIGH_S", "s_zag", "s_zag_av");
  // Every row of these tables counts as a violation, so no loading threshold is applied to them.
  for (const char* table : {"LOW_U", "HIGH_U", "HIGH_SECTION"})
    if (stored(table)) situations += std::string(" UNION SELECT rm_id, comb_id, action_id FROM ") + table;
  // DISTINCT brings several overloaded elements of one situation down to one row, as a situation
  // gets one drawing.
  const DataTable violated = rows(db, "SELECT DISTINCT * FROM (" + situations + ") ORDER BY 1, 2, 3");
  // A strict comparison: at least one situation with loaded branches must have gone without a
  // drawing, otherwise the filter for violations would not have been exercised.
  EXPECT_LT(violated.row_count(), rows(db, "SELECT DISTINCT rm_id, comb_id, action_id FROM HIGH_I").row_count())
      << "the loaded branches within their limits keep no drawing";
  EXPECT_EQ(drawings.row_count(), violated.row_count());
  const stdfs::path folder = run / text::to_path("Рисунки rg2");
  for (const RowView row : drawings) {
    const std::string file = as_text(row[3]);
    // The name starts with the three ids: model 1, combination 7 and action 2 give "[1_7_2 ". The
    // closing space keeps action 2 from matching 21.
    EXPECT_EQ(file.rfind("[" + as_text(row[0]) + "_" + as_text(row[1]) + "_" + as_text(row[2]) + " ", 0), 0u) << file;
    EXPECT_TRUE(stdfs::exists(folder / text::to_path(file))) << file;
    auto stem = folder / text::to_path(file);
    // Model copy, graphics and picture share one stem, so the other two names follow from the
    // stored file name by changing the extension.
    stem.replace_extension(".grf");
    EXPECT_TRUE(stdfs::exists(stem)) << file;
    stem.replace_extension(".svg");
    EXPECT_TRUE(stdfs::exists(stem)) << file;
    EXPECT_EQ(as_text(row[5]), "Расчёт");
    // The SRS name, then the violation text of the calculation.
    const std::string name_srs = as_text(rows(db, "SELECT \"Наименование СРС\" FROM Combinations WHERE rm_id = " +
                                                  as_text(row[0]) + " AND comb_id = " + as_text(row[1]))
                                             .at(0, 0));
    EXPECT_EQ(as_text(row[4]).rfind(name_srs + " ", 0), 0u) << as_text(row[4]);
  }

  // Sorted by the same three ids as `drawings`, so the first and last rows here belong to the
  // first and last drawings.
  const DataTable numbers = rows(db, "SELECT \"Номер рисунка\" FROM Numbers_drawings ORDER BY rm_id, comb_id, action_id");
  ASSERT_EQ(numbers.row_count(), drawings.row_count());
  EXPECT_EQ(as_text(numbers.at(0, 0)), "Б.1.1.1");
  // The file names carry the first and last number: if the last is Б.1.1.9, the document is
  // "Рисунки Б.1.1.1-Б.1.1.9.docx".
  const std::string range = "Б.1.1.1-" + as_text(numbers.at(numbers.row_count() - 1, 0));
  const auto docx_path = run / text::to_path("Рисунки " + range + ".docx");
  ASSERT_TRUE(stdfs::exists(docx_path));
  EXPECT_TRUE(stdfs::exists(run / text::to_path("Перечень рисунков " + range + ".xlsx")));
  EXPECT_TRUE(stdfs::exists(run / text::to_path("Перечень рисунков " + range + ".rbs")));
  docx::Document document(docx_path);
  // The check relies on images numbered from 1 without gaps: a part with the number of the last
  // drawing then means that there is a picture for each.
  EXPECT_TRUE(document.package().has_part("word/media/image" + std::to_string(drawings.row_count()) + ".emf"));
}

TEST_F(CalcDrawingsRun, WithoutModelCopiesOnlyThePicturesAreWritten) {
  if (!test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  const CalculationResult result = CalculationService::execute("calc", task(false));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path folder = *result.results_dir / text::to_path("Рисунки rg2");
  std::size_t svg = 0, rg2 = 0;
  for (const auto& entry : stdfs::directory_iterator(folder)) {
    // The comparison adds 1 or 0, so these are plain counts of files by extension.
    svg += entry.path().extension() == ".svg";
    rg2 += entry.path().extension() == ".rg2";
  }
  EXPECT_GT(svg, 0u);
  EXPECT_EQ(rg2, 0u);
}

// The calculation keeps no drawing but stores its situations; drawings the note asks for afterwards are
// made by replaying them on the reloaded model, numbered after the stored numbers.
TEST_F(CalcDrawingsRun, MissingDrawingsAreMadeFromTheStoredSituations) {
  const CalculationResult result = CalculationService::execute("calc", task(true, true));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path run = *result.results_dir;
  const stdfs::path db = run / text::to_path("Данные") / text::to_path("Данные.db");
  // The table must be missing altogether, not just empty: this shows that the drawings found later
  // were made by the calls below.
  ASSERT_EQ(as_int(rows(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Drawings_info'").at(0, 0)), 0);
  // Only situations with rows in SRS_Changes qualify, because the replay needs their stored
  // changes.
  const DataTable codes = rows(db, "SELECT a.\"Номер СРС\" FROM Actions a WHERE EXISTS (SELECT 1 FROM SRS_Changes s "
                                   "WHERE s.rm_id = a.rm_id AND s.comb_id = a.comb_id AND s.action_id = a.action_id) "
                                   "ORDER BY a.comb_id LIMIT 2");
  ASSERT_EQ(codes.row_count(), 2u);

  // The calculation is over, so the main process has to be pointed at the database and folder of
  // its results before drawings can be added to them. The source is taken off again at the end of
  // the test.
  work_database::set_path_source([db] { return db; });
  PATHS_WORK.dir_result_date = run;
  use_shipped_templates();
  // Plants a number the new ones must continue from: after К.7.1 the two drawings are expected to
  // begin with К.8. and К.9. Combination 99 only holds the number and has no drawing of its own.
  TableDB("Numbers_drawings")
      .save_df(DataTable::from_rows({"action_id", "comb_id", "rm_id", "Код модели", "Номер рисунка", "Источник"},
                                    {{Value(std::int64_t{1}), Value(std::int64_t{99}), Value(std::int64_t{1}),
                                      Value(std::string("x")), Value(std::string("К.7.1")), Value(std::string("ПЗ"))}}));
  const yaml::Node values = yaml::Node::mapping({{"SAVE_RG2", true}, {"SAVE_DXF", true}});
  drawings::ensure_drawings_for_table_data(codes, &values, {}, false, "ПЗ");
  // The inner join leaves out the planted number, since no row of Drawings_info has its ids. Two
  // rows therefore mean exactly the two requested drawings.
  const DataTable made = rows(db, "SELECT d.\"Имя файла\", n.\"Номер рисунка\", d.\"Источник\" FROM Drawings_info d "
                                  "JOIN Numbers_drawings n USING (rm_id, comb_id, action_id) ORDER BY d.comb_id");
  ASSERT_EQ(made.row_count(), 2u);
  EXPECT_EQ(as_text(made.at(0, 1)).rfind("К.8.", 0), 0u);
  EXPECT_EQ(as_text(made.at(1, 1)).rfind("К.9.", 0), 0u);
  EXPECT_EQ(as_text(made.at(0, 2)), "ПЗ");
  auto svg = run / text::to_path("Рисунки rg2") / text::to_path(as_text(made.at(0, 0)));
  EXPECT_TRUE(stdfs::exists(svg));
  svg.replace_extension(".svg");
  EXPECT_TRUE(stdfs::exists(svg));

  // Asked again, nothing is missing any more; with the model moved away a new code fails alone, with
  // a final message.
  drawings::ensure_drawings_for_table_data(codes, &values, {}, false, "ПЗ");
  // The count stays at two: situations that already have a drawing are neither drawn nor recorded
  // again.
  EXPECT_EQ(rows(db, "SELECT * FROM Drawings_info").row_count(), 2u);
  // The new name ends in .moved, so a renamed file that the iterator meets again is passed over.
  for (const auto& entry : stdfs::directory_iterator(models_dir()))
    if (entry.path().extension() == ".rg2") stdfs::rename(entry.path(), entry.path().string() + ".moved");
  // The same condition and order as for `codes`, with OFFSET 2 passing over the two situations
  // already drawn.
  const DataTable third = rows(db, "SELECT a.\"Номер СРС\" FROM Actions a WHERE EXISTS (SELECT 1 FROM SRS_Changes s "
                                   "WHERE s.rm_id = a.rm_id AND s.comb_id = a.comb_id AND s.action_id = a.action_id) "
                                   "ORDER BY a.comb_id LIMIT 1 OFFSET 2");
  // Cleared first, so that the count below covers this call alone.
  CalcMessagesCollector::clear();
  drawings::ensure_drawings_for_table_data(third, &values, {}, false, "ПЗ");
  // The failed request leaves no row behind and does not throw; its one trace is the collected
  // message.
  EXPECT_EQ(rows(db, "SELECT * FROM Drawings_info").row_count(), 2u);
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  work_database::set_path_source(nullptr);
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

// The calculation keeps no drawing; the note panel's first pass asks for the drawings of the
// situations its text cites, they are made with the source "ПЗ", and the written note cites their numbers.
TEST_F(CalcDrawingsRun, TheNoteMakesTheDrawingsItCitesAndCitesTheirNumbers) {
  if (!test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  // The note parts have to be installed before the run, as the note is written within it.
  install_steady_state_note_parts();
  // With `keep_none` set the calculation itself draws nothing for violations, so the drawings with
  // the source "ПЗ" were asked for by the note.
  TaskAll with_note = task(false, true);
  yaml::Node note = test::panel_with_defaults<KeyPanelExplanatoryNote>();
  with_note.panels.add("4 Пояснительная записка", note);
  use_shipped_templates();
  const CalculationResult result = CalculationService::execute("calc", with_note);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  ASSERT_GT(as_int(rows(db, "SELECT COUNT(*) FROM Drawings_info WHERE \"Источник\" = 'ПЗ'").at(0, 0)), 0);

  std::size_t numbered = 0;
  for (const auto& paragraph : docx::Document(*result.results_dir / text::to_path("Пояснительная_записка.docx")).paragraphs()) {
    const std::string text = paragraph.text();
    // ", рисунок _)" is the citation with its number still unfilled. A paragraph holding such a
    // placeholder is not counted, even if it also cites a numbered drawing.
    if (text.find(", рисунок ") != std::string::npos && text.find(", рисунок _)") == std::string::npos) ++numbered;
  }
  EXPECT_GT(numbered, 0u) << "no citation of a numbered drawing";
}

// The calculation draws the initial regime; the note, without a pattern of its own, has the situations
// it cites drawn at stage 1. Stage 2 numbers both kinds together: no figure number repeats.
TEST_F(CalcDrawingsRun, DrawingsOfTheNoteAndOfTheCalculationNeverShareANumber) {
  if (!test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  install_steady_state_note_parts();
  // Starts from a calculation that draws nothing; SAVE_INITIAL_MODES, set below, then gives it
  // drawings of its own beside those of the note.
  TaskAll with_note = task(true, true);
  TaskPanels panels;
  for (const auto& entry : with_note.panels.entries()) {
    yaml::Node values = *entry.values;
    if (entry.key.find("Расчёты в графическом виде") != std::string::npos) values.set("SAVE_INITIAL_MODES", true);
    panels.add(entry.key, values);
  }
  yaml::Node note = test::panel_with_defaults<KeyPanelExplanatoryNote>();
  note.set("DRAWINGS_NAME_PATTERN", "");
  panels.add("4 Пояснительная записка", note);
  with_note.panels = panels;
  use_shipped_templates();
  const CalculationResult result = CalculationService::execute("calc", with_note);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  // Both sources must be present, otherwise distinct numbers would say nothing about the two kinds
  // sharing one sequence.
  ASSERT_GT(as_int(rows(db, "SELECT COUNT(*) FROM Drawings_info WHERE \"Источник\" = 'Расчёт'").at(0, 0)), 0);
  ASSERT_GT(as_int(rows(db, "SELECT COUNT(*) FROM Drawings_info WHERE \"Источник\" = 'ПЗ'").at(0, 0)), 0);

  // One number per drawing, every one of them different.
  const DataTable numbers = rows(db, "SELECT rm_id, comb_id, action_id, \"Номер рисунка\" FROM Numbers_drawings");
  std::set<std::string> distinct;
  std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> keys;
  for (const RowView row : numbers) {
    // insert reports false in `second` when the number is already in the set, which names the
    // repeated one in the failure.
    EXPECT_TRUE(distinct.insert(as_text(row[3])).second) << "repeated " << as_text(row[3]);
    keys.emplace(as_int(row[0]), as_int(row[1]), as_int(row[2]));
  }
  // The ids are compared apart from the numbers: one situation with two different numbers would
  // pass the check above but fail here.
  EXPECT_EQ(keys.size(), numbers.row_count());
  const std::size_t drawn = static_cast<std::size_t>(as_int(rows(db, "SELECT COUNT(*) FROM Drawings_info").at(0, 0)));
  EXPECT_EQ(numbers.row_count(), drawn);
  // Both kinds go into the one document of the drawings panel.
  std::vector<stdfs::path> documents;
  // The prefix keeps the Word file of the note, which lies in the same folder, out of the count.
  for (const auto& entry : stdfs::directory_iterator(*result.results_dir))
    if (entry.path().extension() == ".docx" && text::path_text(entry.path().filename()).starts_with("Рисунки "))
      documents.push_back(entry.path());
  ASSERT_EQ(documents.size(), 1u);
  docx::Document document(documents.front());
  EXPECT_TRUE(document.package().has_part("word/media/image" + std::to_string(drawn) + ".emf"));
  // Together with the line above this pins the number of pictures: with 12 drawings image12 must
  // exist and image13 must not.
  EXPECT_FALSE(document.package().has_part("word/media/image" + std::to_string(drawn + 1) + ".emf"));
}

// The copies of the samples control both sections of their .sch.
void calc_tables_control_every_section(const stdfs::path& folder) {
  // The templates are process-wide state. They are needed to open and save the models here and are
  // taken off at the end.
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  for (const auto& entry : stdfs::directory_iterator(folder)) {
    if (entry.path().extension() != ".sch") continue;
    auto rg2 = entry.path();
    rg2.replace_extension(".rg2");
    // The model is opened from the .rg2 of the same name and the .sch is loaded into it. Saving
    // under the .sch path then writes the sections back to their own file.
    rastr::RastrModel rm(rg2);
    rm.fl.load(entry.path());
    (*rm.tb)("sechen").calc_sel("", "control", Value{std::int64_t{1}});
    rm.fl.save(entry.path());
  }
  rastr::RastrFile::patterns.reset();
}

std::string calc_tables_text(const xlsx::Worksheet& ws, std::uint32_t row, std::uint32_t col) {
  return xlsx::to_display_text(ws.value(row, col));
}

// The tabular results over the four samples: stored tables per model and kind, the workbooks of the
// appendix numbered across I, U and S after the combined normal-scheme table of each kind, their
// sheets read back, and every workbook converted by LibreOffice.
TEST_F(CalcDrawingsRun, TablesOfControlledElementsPerModelAndKind) {
  if (!test::find_program("inkscape")) GTEST_SKIP() << "Inkscape не установлен";
  // Adds the other three samples to the one from SetUp. The section files must be complete before
  // the next line edits them.
  copy_sample_models(true);
  calc_tables_control_every_section(models_dir());
  TaskAll with_tables = task(false);
  yaml::Node tables = test::panel_with_defaults<KeyPanelCD>();
  for (const char* kind : {"U", "S", "SECTION_IN_OTHER"}) tables.set(kind, true);
  with_tables.panels.add("4 Расчёты в табличном виде", tables);
  const CalculationResult result = CalculationService::execute("calc", with_tables);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path run = *result.results_dir;
  const stdfs::path db = run / text::to_path("Данные") / text::to_path("Данные.db");

  const DataTable models = rows(db, "SELECT rm_id, \"Наименование режима\" FROM Models ORDER BY rm_id");
  ASSERT_EQ(models.row_count(), 4u);
  for (const RowView model : models)
    for (const char* kind : {"I", "U", "S", "SECTION"}) {
      // Each model has its own table for each kind, for example CD_I_1 for the currents of model
      // 1.
      const std::string name = std::string("CD_") + kind + "_" + as_text(model[0]);
      const DataTable stored = rows(db, "SELECT * FROM " + name + " LIMIT 1");
      // Four fixed columns come first, so five or more means that at least one controlled element
      // was stored.
      ASSERT_GE(stored.column_count(), 5u) << name;
      EXPECT_EQ(stored.key(0), ColumnKey("Тип СРС")) << name;
      EXPECT_EQ(stored.key(1), ColumnKey("Наименование СРС")) << name;
      EXPECT_EQ(stored.key(2), ColumnKey("Номер СРС")) << name;
      EXPECT_EQ(stored.key(3), ColumnKey("Наименование параметров")) << name;
    }

  // Per kind: the combined table, then the models in rm_id order; numbers run on across the kinds.
  const stdfs::path folder = run / text::to_path("Приложение В");
  std::vector<std::string> books;
  for (const auto& entry : stdfs::directory_iterator(folder)) books.push_back(text::path_text(entry.path().filename()));
  std::vector<std::string> expected;
  int number = 0;
  for (const std::string kind : {"I", "U", "S"}) {
    expected.push_back("Приложение В Таблицы В." + std::to_string(++number) + ".1 " + kind + ", НР.xlsx");
    for (const RowView model : models) {
      // Dots at the end of the regime name are dropped, so the expected file name has none before
      // the comma.
      std::string name = as_text(model[1]);
      while (!name.empty() && name.back() == '.') name.pop_back();
      expected.push_back("Приложение В Таблицы В." + std::to_string(++number) + ".1_2 " + name + ", " + kind + ", О_Р.xlsx");
    }
  }
  std::sort(books.begin(), books.end());
  // A directory is listed in no particular order, so both lists are sorted for the comparison.
  // `expected` itself keeps the order of numbering, because the code below picks workbooks from it
  // by index.
  std::vector<std::string> sorted_expected = expected;
  std::sort(sorted_expected.begin(), sorted_expected.end());
  ASSERT_EQ(books, sorted_expected);

  // The first model's I workbook read back.
  auto book = xlsx::Workbook::open(folder / text::to_path(expected[1]));
  // The leading 2 is the number of this workbook, В.2: entry 0 is the combined table and entry 1
  // the first model. One sheet holds outages, the other repairs.
  EXPECT_EQ(book.sheet_names(), (std::vector<std::string>{"2_1 О", "2_2 Р"}));
  for (const std::string sheet_name : {"2_1 О", "2_2 Р"}) {
    const bool outage = sheet_name.ends_with("О");
    const xlsx::Worksheet& ws = book.sheet(sheet_name);
    EXPECT_EQ(calc_tables_text(ws, 1, 1).rfind("Таблица В.2." + std::string(outage ? "1" : "2") +
                                                   " - Результаты расчетов электроэнергетических режимов. ",
                                               0),
              0u)
        << calc_tables_text(ws, 1, 1);
    std::vector<std::string> index;
    // Walks along the names row up to the column of parameter names. Everything before it is the
    // index, and `col` stays on that column for all checks below.
    std::uint32_t col = 1;
    for (; col <= ws.max_col() && calc_tables_text(ws, 2, col) != "Наименование параметров"; ++col)
      index.push_back(calc_tables_text(ws, 2, col));
    // If the heading was never found, `col` has run one past the last column.
    ASSERT_LE(col, ws.max_col()) << sheet_name;
    // Three fixed index columns and at least two sections, which is why the sections were switched
    // to controlled before the run.
    ASSERT_GE(index.size(), 5u) << sheet_name;
    EXPECT_EQ(index[0], "Наименование СРС");
    EXPECT_EQ(index[1], "Номер СРС");
    EXPECT_EQ(index[2], "Номер рисунка");
    for (std::size_t k = 3; k < index.size(); ++k)
      EXPECT_TRUE(index[k].starts_with("Сечение ") && index[k].find("(МДП ") != std::string::npos &&
                  index[k].ends_with("), МВт"))
          << index[k];
    // col + 1 is the first column of a controlled element, whose long name is turned upright.
    EXPECT_EQ(ws.style({2, col + 1}).alignment.text_rotation, 90) << sheet_name;
    std::vector<std::string> header;
    // Below the names row, the index cells of the header rows are covered by the merged titles.
    for (std::uint32_t r = 3; r <= ws.max_row() && calc_tables_text(ws, r, 1).empty(); ++r)
      header.push_back(calc_tables_text(ws, r, col));
    // An outage is judged by the emergency limit alone, a repair by both limits, so the header of
    // a repair sheet is one row taller.
    const std::vector<std::string> limits = outage ? std::vector<std::string>{"АДТН, А"}
                                                   : std::vector<std::string>{"ДДТН, А", "АДТН, А"};
    EXPECT_EQ(header, limits) << sheet_name;
    ASSERT_TRUE(ws.frozen_panes()) << sheet_name;
    // The title and the names take rows 1 and 2 and the limits start at row 3. The first row that
    // scrolls is therefore 4 on the outage sheet with one limit and 5 on the repair sheet with
    // two.
    EXPECT_EQ(ws.frozen_panes()->row, 3 + limits.size()) << sheet_name;
    EXPECT_EQ(ws.frozen_panes()->col, col + 1) << sheet_name;
    // The loading rows get their colour scales: on outage sheets only "Iзагр. адтн,%" in light magenta.
    const auto scales = ws.color_scales();
    ASSERT_FALSE(scales.empty()) << sheet_name;
    for (const auto& scale : scales) {
      // The first cell of the range gives the row: "F6:K6" is cut to "F6", row 6. A range of a
      // single cell has no colon, and substr then keeps the whole text.
      const std::uint32_t scale_row = xlsx::CellRef::parse(scale.ranges.substr(0, scale.ranges.find(':'))).row;
      const std::string parameter = calc_tables_text(ws, scale_row, col);
      if (outage) {
        EXPECT_EQ(parameter, "Iзагр. адтн,%");
        // Only the end of the colour is compared, so an alpha part in front of it does not matter.
        EXPECT_TRUE(scale.scale.upper.rgb.ends_with("F06292"));
      } else {
        EXPECT_TRUE(parameter == "Iзагр. ддтн,%" || parameter == "Iзагр. адтн,%") << parameter;
      }
    }
  }
  // The drawing numbers of the model's outage and repair situations show in their column.
  const auto numbers = rows(db, "SELECT n.\"Номер рисунка\" FROM Numbers_drawings n JOIN Combinations c ON c.rm_id = "
                                "n.rm_id AND c.comb_id = n.comb_id WHERE n.rm_id = 1 AND c.\"Тип СРС\" IN ('О', 'Р')");
  // Collects column 3, the drawing number, from both sheets. Blank cells get into the set too,
  // which does no harm as the check only asks whether each stored number is there.
  std::set<std::string> shown;
  for (const std::string sheet_name : {"2_1 О", "2_2 Р"}) {
    const xlsx::Worksheet& ws = book.sheet(sheet_name);
    for (std::uint32_t r = 3; r <= ws.max_row(); ++r) shown.insert(calc_tables_text(ws, r, 3));
  }
  for (const RowView n : numbers) EXPECT_TRUE(shown.contains(as_text(n[0]))) << as_text(n[0]);

  // LibreOffice converts every workbook, side by side (each conversion has its own profile); three
  // are kept as pictures.
  if (!test::find_program("soffice")) return;
  // Reached only where LibreOffice is installed; elsewhere the test ends with the checks above.
  const stdfs::path pdf_dir = run / "pdf";
  stdfs::create_directories(pdf_dir);
  const std::map<std::size_t, std::string> pictures{
      {0, "calc_tables_cd_I_normal_scheme"}, {1, "calc_tables_cd_I_model"}, {6, "calc_tables_cd_U_model"}};
  constexpr std::size_t kAtOnce = 4;  // more LibreOffice starts at once run past their time-out on a busy machine
  for (std::size_t first = 0; first < expected.size(); first += kAtOnce) {
    std::vector<std::future<std::optional<stdfs::path>>> pdfs;
    // Limits the last batch: 15 workbooks go as 0 to 3, 4 to 7, 8 to 11 and 12 to 14.
    const std::size_t last = std::min(expected.size(), first + kAtOnce);
    // Each task takes its own copy of `k`, since the loop moves on while it runs. The other
    // variables are used by reference, which holds because futures from std::async wait for their
    // tasks when they are destroyed, even if a failed check leaves early.
    for (std::size_t k = first; k < last; ++k)
      pdfs.push_back(std::async(std::launch::async, [&, k] {
        return test::convert_with_libreoffice(folder / text::to_path(expected[k]), pdf_dir);
      }));
    for (std::size_t k = first; k < last; ++k) {
      // `pdfs` starts anew with every batch, so the index counts from `first`. get() may be called
      // once per future and passes on an exception thrown in the conversion.
      const auto pdf = pdfs[k - first].get();
      ASSERT_TRUE(pdf && stdfs::file_size(*pdf) > 0) << expected[k];
      if (pictures.contains(k)) test::render_first_page(*pdf, pictures.at(k), 90);
    }
  }
}

}  // namespace
}  // namespace velto
