// The shipped calc test task run through the pool over the four sample models: the work database
// holds the combinations, their actions, the disconnected elements and the violations of every model.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <future>
#include <set>

#include "application/modules/calc_disables_steps.h"
#include "application/notes/steady_state_note_parts_install.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/docx/document.h"
#include "core/enum/enum.h"
#include "core/office/export/libreoffice.h"
#include "core/sqlite/sql.h"
#include "core/text/number_parse.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/option_breach_storage/pivot_breach.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/external_program.h"
#include "support/finishing_order.h"
#include "support/panel_defaults.h"
#include "support/pdf_fixture.h"
#include "support/run_output_checks.h"
#include "support/temp_dir.h"
#include "support/test_artifacts.h"
#include "support/test_rm_tasks.h"
#include "vocabulary/constants/keys_breach.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"
#include "vocabulary/constants/panels/panel_names.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// The violation tables in the order the end of the run numbers their workbooks.
constexpr const char* kBreachTables[] = {"NOT_MODELED", "HIGH_I", "HIGH_S", "LOW_U", "HIGH_U", "HIGH_SECTION"};

// What shipped_task does with the pivot panel: absent drops the entry from the task, disabled
// keeps it with DISABLE_PANEL true, enabled keeps it with DISABLE_PANEL false. The first two are
// kept apart because a missing panel and a switched-off one are different inputs that must both
// end without pivot workbooks.
enum class PivotPanel { absent, disabled, enabled };

// The result panels a test adds to the shipped task.
struct Panels {
  // Disabled by default, so a plain shipped_task() writes no pivot workbooks and a test that needs
  // them asks for them.
  PivotPanel pivots = PivotPanel::disabled;
  bool equipment = false;  // text::to_path("Выбор оборудования") and the allowed-values tables
  bool brm = false;
};

// The pivot workbooks a run left in its folder.
std::vector<stdfs::path> pivot_workbooks(const stdfs::path& run_folder) {
  std::vector<stdfs::path> books;
  // The iterator does not descend, so workbooks in subfolders of the run are not found. The order
  // of the result is whatever the file system gives; callers must not rely on it.
  for (const auto& entry : stdfs::directory_iterator(run_folder))
    if (entry.path().extension() == ".xlsx" && text::path_text(entry.path().filename()).starts_with("Приложение"))
      books.push_back(entry.path());
  return books;
}

// Texts of the first rows of a sheet (the title and the headings of a pivot).
std::set<std::string> heading_texts(const xlsx::Worksheet& ws) {
  std::set<std::string> texts;
  // Six rows at most, fewer on a shorter sheet. The texts go into a set: numbers are passed over,
  // repeated headings count once and their position is lost, so a caller can only ask whether a
  // text is present.
  for (std::uint32_t r = 1; r <= std::min<std::uint32_t>(6, ws.max_row()); ++r)
    for (std::uint32_t c = 1; c <= ws.max_col(); ++c)
      if (const xlsx::CellValue value = ws.value(r, c); const auto* text = std::get_if<std::string>(&value))
        texts.insert(*text);
  return texts;
}

// Fixture of the calc runs: a test takes a task from shipped_task, runs it through
// CalculationService::execute and inspects the folder named in the result, above all
// Данные/Данные.db. The static helpers take the database path as an argument and keep no state.
// violation_condition is the one place that says which rows count as violations; has_violations
// and types_of build on it, and check_pivot_workbooks compares the written workbooks with both.
class CalcRun : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    install_calc_disables_steps();
    stdfs::create_directories(models_dir());
    for (const auto& entry : stdfs::directory_iterator(test::test_rm_source_folder())) {
      const auto ext = entry.path().extension();
      // The run works on copies, which lets a test alter the models without touching the shared
      // samples. copy_file without options throws if a file of that name is already there.
      if (ext == ".rg2" || ext == ".sch") stdfs::copy_file(entry.path(), models_dir() / entry.path().filename());
    }
  }
  void TearDown() override {
    // The steps were installed process-wide in SetUp; taking them out keeps them from reaching a
    // test of another fixture.
    disables_steps::install(nullptr);
    RunTest::TearDown();
  }

  // The shipped task with its result panel switched off unless asked for, its source folder the copy
  // of the models and two model processes.
  TaskAll shipped_task(Panels with = {}) const {
    // The binding follows the declaration order of Panels. equipment and brm are both bool, so
    // swapping those two fields in the struct would still compile and would exchange their meaning
    // here.
    const auto [pivots, equipment, brm] = with;
    TaskAll task = test::calc_task_without_result_cards();
    TaskPanels panels;
    for (const auto& entry : task.panels.entries()) {
      yaml::Node values = *entry.values;
      if (entry.key.find("Сводные таблицы с нарушениями") != std::string::npos) {
        // The panel is left out of the rebuilt list altogether; the other panels keep their order.
        if (pivots == PivotPanel::absent) continue;
        values.set("DISABLE_PANEL", pivots == PivotPanel::disabled);
      }
      // The equipment flag has two effects: it turns on the allowed-values tables in the existing
      // panel here and adds a panel of its own below.
      if (equipment && entry.key.find("Контролируемые элементы") != std::string::npos)
        values.set("TABLE_ALLOWED_VALUES", true);
      panels.add(entry.key, values);
    }
    if (equipment)
      panels.add("5 Выбор оборудования",
                 yaml::Node::mapping({{"DISABLE_PANEL", false}, {"CREATE_TABLE_NODE_MAX_I", true},
                                      {"ONLY_CHOICE_EQUIPMENT", true}, {"CREATE_DRAWINGS", false}}));
    // Appended after the equipment panel, so with both flags on "БРМ" stands last. Panels a test
    // adds to the returned task come after it.
    if (brm) panels.add(DataPanel::get_key(3, enum_value(NamePanelOptionsCalc::BRM)), brm_panel());
    task.panels = panels;
    task.source.set("FOLDER", text::path_text(models_dir()));
    // The template paths and the process count are set in the dictionary that travels with the
    // task, not in USER.
    yaml::Node settings = USER.to_dict();
    const auto templates = test::source_root() / "resources" / "rastr_templates";
    settings["common"].set("path_pattern_rg2", text::path_text(templates / text::to_path("режим.rg2")));
    settings["common"].set("path_pattern_sch", text::path_text(templates / text::to_path("сечения.sch")));
    settings["common"].set("load_same_name_files", true);
    // Fewer processes than the four models, so the models share the two.
    settings["general"].set("max_processors", 2);
    task.settings = settings;
    return task;
  }

  // "БРМ" with an empty selection, split by year, the other values its defaults.
  static yaml::Node brm_panel() {
    // Three values are fixed here. The three texts below are taken from the defaults of
    // KeyPanelBRM, with the enumerator's name as the key, so they follow a change of those
    // defaults.
    yaml::Node values = yaml::Node::mapping({{"DISABLE_PANEL", false}, {"SELECTION", ""}, {"SPLIT_BY_YEAR", true}});
    for (KeyPanelBRM key : {KeyPanelBRM::SECTION_TITLE, KeyPanelBRM::TABLE_NAME_BALANCE, KeyPanelBRM::TABLE_NAME_VOLTAGE})
      values.set(std::string(enum_name(key)), std::string(enum_value(key).default_value.text()));
    return values;
  }

  // In the copies, the scheme of АТ-1 ПС Центральная names the sample's out-of-service record 3.
  void name_the_out_of_service_record_in_a_scheme() const {
    // The templates are a static setting of RastrFile that has to be in place before a model is
    // built. It is reset at the end, before the run, which gets its template paths from the task
    // settings.
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    for (const auto& entry : stdfs::directory_iterator(models_dir())) {
      if (entry.path().extension() != ".rg2") continue;
      rastr::RastrModel rm(entry.path());
      rm.fl.load();
      (*rm.tb)("vetv").calc_sel("ip=3&iq=6&np=1", "disable_scheme", Value{std::string("3")});
      // Saved over the copy in models_dir(), the folder the task reads, so this helper has to be
      // called before the run starts.
      rm.fl.save(entry.path());
    }
    rastr::RastrFile::patterns.reset();
  }

  static DataTable rows(const stdfs::path& db, const std::string& query) { return sql::get_df_from_sql_query(query, db); }
  // Reads the first cell of the first row, so it fits queries that give a row whatever the data,
  // as a COUNT without GROUP BY does.
  static std::int64_t count(const stdfs::path& db, const std::string& query) { return as_int(rows(db, query).at(0, 0)); }
  // The order of the two conditions matters: SQLite reports an error for a SELECT from a table
  // that does not exist, so sqlite_master is asked first and && skips the second query. A table
  // that exists but is empty counts as not stored.
  static bool stored(const stdfs::path& db, const std::string& table) {
    return count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'") > 0 &&
           count(db, "SELECT COUNT(*) FROM " + table) > 0;
  }
  // Which stored rows are violations, written here apart from the program: a loading (current or
  // power) over 100 % of АДТН after an outage, of ДДТН otherwise; every row of the other kinds.
  static std::string violation_condition(const std::string& table) {
    // The condition refers to the aliases t for the violation table and c for Combinations, so
    // each query using it must join them under these names. Example: a row with i_zag 110 and
    // i_zag_av 95 gives 95 > 100 for type О, no violation, but 110 > 100 for type НР, a violation.
    const auto loading = [](const char* ddtn, const char* adtn) {
      return std::string("(CASE WHEN c.\"Тип СРС\" IN ('О', 'РО', 'РРО') THEN t.") + adtn + " ELSE t." + ddtn +
             " END) > 100";
    };
    if (table == "HIGH_I") return loading("i_zag", "i_zag_av");
    if (table == "HIGH_S") return loading("s_zag", "s_zag_av");
    // A constant true condition in SQLite, so the WHERE clause of the callers keeps each joined
    // row.
    return "1";
  }
  // stored() comes first so that the join never runs on a missing table. A table can be stored and
  // still give false here: HIGH_I also holds loaded branches that are within their limits.
  static bool has_violations(const stdfs::path& db, const std::string& table) {
    return stored(db, table) &&
           count(db, "SELECT COUNT(*) FROM " + table +
                         " t JOIN Combinations c ON c.rm_id = t.rm_id AND c.comb_id = t.comb_id WHERE " +
                         violation_condition(table)) > 0;
  }
  // The types of situation of a table's violation rows, in the order of the pivots.
  static std::vector<std::string> types_of(const stdfs::path& db, const std::string& table) {
    // The set only removes repeats; its own order is by bytes. The second loop walks
    // TYPE_SRS_ORDER to put the found types in the order of the pivots, and a type not listed
    // there is left out.
    std::set<std::string> found;
    for (const auto& row : rows(db, "SELECT DISTINCT c.\"Тип СРС\" FROM " + table +
                                        " t JOIN Combinations c ON c.rm_id = t.rm_id AND c.comb_id = t.comb_id WHERE " +
                                        violation_condition(table)))
      found.insert(as_text(row[0]));
    std::vector<std::string> ordered;
    for (std::string_view type : TYPE_SRS_ORDER)
      if (found.contains(std::string(type))) ordered.emplace_back(type);
    return ordered;
  }

  // Every stored violation table that holds a violation has its workbook, numbered В.k in registry order
  // and read back with one pivot sheet per type of its violations in type order, titled with its number,
  // every other sheet hidden. Gives the numbers of those tables.
  std::map<std::string, int> check_pivot_workbooks(const CalculationResult& result) const {
    std::map<std::string, int> numbers;
    const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
    // The k-th stored table in registry order takes В.k.
    int number = 0;
    // number grows only when a workbook exists, so a table without violations uses up no number.
    // If NOT_MODELED and HIGH_I have workbooks В.1 and В.2 and HIGH_S has none, HIGH_S is looked
    // for as В.3 and LOW_U is then looked for as В.3 as well.
    for (const char* table : kBreachTables) {
      const stdfs::path book = *result.results_dir / text::to_path("Приложение В Таблицы В." +
                                                                   std::to_string(number + 1) + " Сводные данные (" +
                                                                   table + ").xlsx");
      // Checked in both directions: a table with violations must have its workbook, and one
      // without must not. A workbook written under a wrong number is not found by this name and
      // shows up as missing.
      EXPECT_EQ(stdfs::exists(book), has_violations(db, table)) << table;
      if (!stdfs::exists(book)) continue;
      numbers[table] = ++number;

      // Read back: one pivot sheet per type in type order, titled with its number, every other sheet hidden.
      auto wb = xlsx::Workbook::open(book);
      std::vector<std::string> pivots;
      for (const auto& name : wb.sheet_names()) {
        // The prefix separates the pivot sheets from the rest; sheet_names() order is kept, since
        // the sheets are compared with the types by position.
        if (name.starts_with("Сводная_")) pivots.push_back(name);
        else EXPECT_EQ(wb.sheet_state(name), xlsx::SheetState::hidden) << name;
      }
      const std::vector<std::string> types = types_of(db, table);
      EXPECT_EQ(pivots.size(), types.size()) << table;
      // The loop below indexes pivots by the position of the type, so it must not run with unequal
      // counts. The number was already assigned, so the tables that follow are still checked under
      // the right names.
      if (pivots.size() != types.size()) continue;
      // The closing words of the title come from the KeysBreach value whose enumerator is named
      // like the table.
      const std::string kind = std::string(enum_value(enum_from_name<KeysBreach>(table)));
      const bool kind_coloured = std::string(table) != "NOT_MODELED";
      bool any_scale = false;
      for (std::size_t k = 0; k < types.size(); ++k) {
        const std::string& type = types[k];
        // For table HIGH_I and type О the sheet is called "Сводная_HIGH_I_О".
        EXPECT_EQ(pivots[k], "Сводная_" + std::string(table) + "_" + type);
        const xlsx::Worksheet& ws = wb.sheet(pivots[k]);
        // The title stands in B1 and has a three-part number: the first type in the second
        // workbook is "Таблица В.2.1", the next one "Таблица В.2.2".
        EXPECT_EQ(ws.value(1, 2), xlsx::CellValue{"Таблица В." + std::to_string(number) + "." + std::to_string(k + 1) +
                                                  " - Сводные данные результатов расчетов электроэнергетических "
                                                  "режимов. " +
                                                  std::string(type_srs_description(type)) + ". " + kind + "."})
            << pivots[k];
        // Row fields the type can fill, and none it cannot.
        const auto headings = heading_texts(ws);
        // Rows of NOT_MODELED carry "-" as their controlled element, so that kind is recognised by
        // the situation name instead.
        EXPECT_TRUE(headings.contains(kind_coloured ? "Контролируемые элементы" : "Наименование СРС")) << pivots[k];
        // НР must show neither the outage nor a repair field. For О, below, only the repair field
        // is ruled out.
        if (type == "НР") {
          for (const char* field : {"АО", "Ремонт", "Ремонт 2"}) EXPECT_FALSE(headings.contains(field)) << pivots[k];
        }
        if (type == "О") {
          EXPECT_FALSE(headings.contains("Ремонт")) << pivots[k];
        }
        // Colour scales only in the kind's own colours.
        for (const auto& info : ws.color_scales()) {
          any_scale = true;
          const std::string& colour = info.scale.upper.rgb;
          // Only the last six digits are compared, so an alpha part in front of the RGB value does
          // not matter.
          const bool blue = colour.ends_with("64B5F6") || colour.ends_with("1976D2");
          const bool magenta = colour.ends_with("F06292") || colour.ends_with("C2185B");
          // LOW_U must use the blue shades; a scale in a workbook of another kind must use the
          // magenta ones.
          EXPECT_TRUE(std::string(table) == "LOW_U" ? blue : magenta) << pivots[k] << " " << colour;
        }
      }
      // any_scale is gathered over the sheets of one workbook: a coloured kind needs at least one
      // scale somewhere, not one on each sheet, while NOT_MODELED must have none.
      EXPECT_EQ(any_scale, kind_coloured) << table;
    }
    return numbers;
  }
};

// Checks that a wrong scheme reference fails the whole run with a message naming the record, here
// '3'. The models are altered before execute, because the run reads them from the folder.
TEST_F(CalcRun, SchemeNamingAnOutOfServiceRecordStopsTheRun) {
  name_the_out_of_service_record_in_a_scheme();
  const CalculationResult result = CalculationService::execute("calc", shipped_task());
  ASSERT_FALSE(result.success);
  EXPECT_NE(result.message.find("В таблице automation отсутствует запись с номером '3'"), std::string::npos)
      << result.message;
}

// Follows one run through its database: the counts of the action tables, the numbering of the
// situations, the keys joining violations to actions, the same rows read back through the
// program's own managers, and lastly the columns of the violation tables. The pivot panel is at
// its default, disabled, so the test ends by checking that no pivot workbook was written.
TEST_F(CalcRun, ShippedTaskFillsTheWorkDatabase) {
  const CalculationResult result = CalculationService::execute("calc", shipped_task());
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(result.results_dir);
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");

  EXPECT_EQ(count(db, "SELECT COUNT(DISTINCT rm_id) FROM Actions"), 4);
  // Together with the next check this means one action per combination: as many actions as
  // combinations, and no action with another id than 1 or a last_action other than 0.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Actions"), count(db, "SELECT COUNT(*) FROM Combinations"));
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Actions WHERE action_id <> 1 OR last_action <> 0"), 0);
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM Disabled_Elements"), 0);

  // Each model's situation codes run in sequence from the first combination number.
  const DataTable actions = rows(db, "SELECT m.rm_id, m.comb_id, a.\"Номер СРС\" FROM Actions a JOIN Actions m "
                                     "ON a.rowid = m.rowid ORDER BY m.rm_id, m.comb_id");
  // For each model id, the combination number its next row must have.
  std::map<std::int64_t, std::int64_t> next;
  for (const auto& row : actions) {
    const std::int64_t rm_id = as_int(row[0]), comb_id = as_int(row[1]);
    // emplace inserts the start number only at the first row of a model; for later rows it leaves
    // the entry alone and returns the one already counted up. This relies on the query's ordering
    // by rm_id and comb_id.
    auto [it, fresh] = next.emplace(rm_id, USER.calc.number_combination_start);
    EXPECT_EQ(comb_id, it->second);
    const std::string code = as_text(row[2]);
    // The code must end in the combination number between dots, followed by 1. For comb_id 12 the
    // tail is ".12.1": two digits plus three other characters, so the last five characters are
    // compared.
    EXPECT_EQ(code.substr(code.size() - (std::to_string(comb_id).size() + 3)), "." + std::to_string(comb_id) + ".1")
        << code;
    // Continues from the number found and not from the one expected, so a single gap gives one
    // failure and not one for each following row.
    it->second = comb_id + 1;
  }
  // The loaded branches of every situation are stored, each with the ids of an existing action.
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM HIGH_I"), 0);
  // Counts the rows of HIGH_I whose three ids match no action; there must be none.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM HIGH_I h WHERE NOT EXISTS (SELECT 1 FROM Actions a WHERE a.rm_id = "
                      "h.rm_id AND a.comb_id = h.comb_id AND a.action_id = h.action_id)"),
            0);

  // Read back, the stored rows are exactly those of the tables.
  work_database::set_path_source([db] { return db; });
  // load_from_db takes no path: the database is the one named by the path source set just above.
  breach_in_rm::ManagerAllBreathMeta breaches;
  breaches.load_from_db();
  std::size_t high_i = 0;
  // meta_dict() holds the rows in groups, so the total is the sum over the groups. It is compared
  // with distinct keys whose s_key is trimmed: two stored rows that differ only in blanks around
  // the key count as one.
  for (const auto& group : breaches.manager_i.meta_dict()) high_i += group.rows.size();
  EXPECT_EQ(static_cast<std::int64_t>(high_i),
            count(db, "SELECT COUNT(*) FROM (SELECT DISTINCT rm_id, comb_id, action_id, TRIM(s_key) FROM HIGH_I)"));
  manager_info_calculate::ManagerAllInfo info;
  // Loads only the combinations that the violations refer to, unlike load_all below, which is
  // checked against the full table.
  info.load_from_id(breaches.get_usage_keys_comb_id());
  // Every combination with a stored violation has its stored row.
  EXPECT_EQ(info.manager_combinations.size(), breaches.get_usage_keys_comb_id().size());
  manager_info_calculate::ManagerAllInfo all;
  all.load_all();
  EXPECT_EQ(static_cast<std::int64_t>(all.manager_actions.size()), count(db, "SELECT COUNT(*) FROM Actions"));
  EXPECT_EQ(static_cast<std::int64_t>(all.manager_models.size()), 4);
  EXPECT_EQ(all.manager_models.get_years(), "на этап 2026 года");
  // The source is process-wide and its lambda holds this run's path; it is withdrawn so that later
  // tests do not read this database.
  work_database::set_path_source(nullptr);

  // Each stored table: the columns of its violation frame in their order, then the three keys.
  const std::map<std::string, std::vector<std::string>> columns = {
      {"NOT_MODELED", {"NOT_MODELED", "Контролируемые элементы"}},
      {"HIGH_I", {"Контролируемые элементы", "s_key", "i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av"}},
      {"HIGH_S", {"Контролируемые элементы", "s_key", "s_nom", "s_ddn", "s_adn", "s", "s_zag", "s_zag_av"}},
      {"LOW_U", {"Контролируемые элементы", "s_key", "vras", "umin", "umin_av", "otv_min", "otv_min_av"}},
      {"HIGH_U", {"Контролируемые элементы", "s_key", "vras", "umax", "otv_max", "umax_av", "otv_max_av"}},
      {"HIGH_SECTION", {"Контролируемые элементы", "s_key", "psech", "pmax", "dP"}},
  };
  // Counts the tables actually compared. Tables this run did not fill are skipped, and the check
  // after the loop makes sure that more than one was left to compare.
  int checked = 0;
  for (const auto& [table, expected] : columns) {
    if (!stored(db, table)) continue;
    std::vector<std::string> found;
    for (const auto& row : rows(db, "SELECT name FROM pragma_table_info('" + table + "')"))
      if (as_text(row[0]) != "txt_dev") found.push_back(as_text(row[0]));
    std::vector<std::string> wanted = expected;
    // The three keys are expected last, behind the columns of the violation frame.
    wanted.insert(wanted.end(), {"rm_id", "comb_id", "action_id"});
    EXPECT_EQ(found, wanted) << table;
    ++checked;
  }
  EXPECT_GT(checked, 1);
  // The pivot panel is disabled: no workbook.
  EXPECT_TRUE(pivot_workbooks(*result.results_dir).empty());
}

// The counterpart of the disabled panel: with no such entry in the task the violations must still
// reach the database, and again no workbook may appear.
TEST_F(CalcRun, WithoutThePivotPanelTheTablesAreFilledAndNoWorkbookWritten) {
  const CalculationResult result = CalculationService::execute("calc", shipped_task({.pivots = PivotPanel::absent}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  EXPECT_TRUE(stored(*result.results_dir / text::to_path("Данные") / text::to_path("Данные.db"), "HIGH_I"));
  EXPECT_TRUE(pivot_workbooks(*result.results_dir).empty());
}

// The sample models do not converge with ПС Центральная 500 switched off: each such situation stores
// its one NOT_MODELED row, whose table then comes first.
TEST_F(CalcRun, PivotPanelWritesAWorkbookPerStoredViolationTable) {
  const CalculationResult result = CalculationService::execute("calc", shipped_task({.pivots = PivotPanel::enabled}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  ASSERT_TRUE(stored(db, "NOT_MODELED"));
  // As many rows as distinct id triples means that no situation is stored twice.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM NOT_MODELED"),
            count(db, "SELECT COUNT(*) FROM (SELECT DISTINCT rm_id, comb_id, action_id FROM NOT_MODELED)"));
  // The row carries no measured value: the flag is 1 and the element is "-" in each of them.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM NOT_MODELED WHERE NOT_MODELED <> 1 OR \"Контролируемые элементы\" <> '-'"),
            0);
  // The common tail of the three queries below, so that all of them count over the same rows. It
  // begins with a blank because it is appended directly to the SELECT part.
  const std::string outage_of_the_substation =
      " FROM NOT_MODELED n JOIN Combinations c ON c.rm_id = n.rm_id AND c.comb_id = n.comb_id WHERE "
      "c.\"Тип СРС\" = 'О' AND c.\"АО\" = 'ПС Центральная 500'";
  EXPECT_GT(count(db, "SELECT COUNT(*)" + outage_of_the_substation), 0);
  // Rows equal to distinct models means at most one such row per model. The check before it rules
  // out that both sides are zero.
  EXPECT_EQ(count(db, "SELECT COUNT(*)" + outage_of_the_substation),
            count(db, "SELECT COUNT(DISTINCT n.rm_id)" + outage_of_the_substation));

  const auto numbers = check_pivot_workbooks(result);
  // NOT_MODELED and HIGH_I are the first two names in kBreachTables, so with both having
  // violations they take 1 and 2. at() throws if a table got no workbook, which fails the test as
  // well.
  EXPECT_EQ(numbers.at("NOT_MODELED"), 1);
  EXPECT_EQ(numbers.at("HIGH_I"), 2);
}

// Slow: LibreOffice opens every workbook of the run.
TEST_F(CalcRun, LibreOfficeConvertsEveryPivotWorkbook) {
  // Asked before the run, so a machine without LibreOffice does not spend time on the calculation.
  if (!test::find_program("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  const CalculationResult result = CalculationService::execute("calc", shipped_task({.pivots = PivotPanel::enabled}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const auto books = pivot_workbooks(*result.results_dir);
  ASSERT_FALSE(books.empty());
  // The PDF files go to a folder of their own and not into the run folder.
  test::TempDir out("velto-pivots-pdf");
  // Each conversion has a profile of its own, so they run side by side: one LibreOffice start of time.
  std::vector<std::future<std::optional<stdfs::path>>> pdfs;
  // book is captured by value because the loop variable changes while the tasks run; out is
  // captured by reference. A future from std::async waits in its destructor, and pdfs, declared
  // after out, is destroyed first, so the folder outlives the conversions even if the test leaves
  // early.
  for (const auto& book : books)
    pdfs.push_back(std::async(std::launch::async, [&, book] { return test::convert_with_libreoffice(book, out.path()); }));
  for (std::size_t n = 0; n < books.size(); ++n) {
    // The futures were pushed in the order of books, so pdfs[n] belongs to books[n]. A conversion
    // that gave no file and one that left an empty file both count as failed.
    const auto pdf = pdfs[n].get();
    EXPECT_TRUE(pdf && stdfs::file_size(*pdf) > 0) << text::path_text(books[n]);
  }
}

// One flag of shipped_task leads to three workbooks: the main and the additional one of the
// equipment selection, and the one with the allowed values. Each is opened and checked for its
// sheets, after the two tables Save_i and AllowedValues have been found filled.
TEST_F(CalcRun, EquipmentPanelAndAllowedValuesWriteTheirWorkbooks) {
  const CalculationResult result = CalculationService::execute("calc", shipped_task({.equipment = true}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path folder = *result.results_dir;
  const stdfs::path db = folder / text::to_path("Данные") / text::to_path("Данные.db");
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM Save_i"), 0);
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM AllowedValues"), 0);
  xlsx::Workbook main = xlsx::Workbook::open(folder / text::to_path("Таблицы Токовая загрузка для выбора оборудования.xlsx"));
  EXPECT_TRUE(main.has_sheet("Табл 1 Ветви"));
  const xlsx::Worksheet& branches = main.sheet("Табл 1 Ветви");
  EXPECT_EQ(xlsx::to_display_text(branches.value(2, 2)), "Зимний период");
  // The first three rows are not counted as data, so more than three means that at least one row
  // of results was written.
  EXPECT_GT(branches.max_row(), 3u);
  xlsx::Workbook other =
      xlsx::Workbook::open(folder / text::to_path("Таблицы Токовая загрузка для выбора оборудования (прочее).xlsx"));
  EXPECT_TRUE(other.has_sheet("Макс_токи_ветвей_сводная"));
  xlsx::Workbook allowed = xlsx::Workbook::open(folder / text::to_path("Контролируемые элементы.xlsx"));
  EXPECT_TRUE(allowed.has_sheet("ЛЭП"));
  EXPECT_TRUE(allowed.has_sheet("Таблица U"));
  for (const auto& book : {"Таблицы Токовая загрузка для выбора оборудования.xlsx", "Контролируемые элементы.xlsx"})
    test::keep_artifact(folder / text::to_path(book), text::to_path(std::string("Расчёт ") + book));
}


// The currents of a branch or a node of this 500/220/110 kV network stay below this.
constexpr double kLargestPossibleCurrent = 3000.0;

// A numeric cell of a workbook or a table; nothing for text and empty cells.
std::optional<double> cell_number(const xlsx::CellValue& value) {
  // A cell may hold a whole number as an integer or as a double; both are taken, so a current of
  // exactly 250 is not missed.
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return std::nullopt;
}

// The sample models do not converge in some situations: none of them gives a current, a table row or a
// value of the note's equipment table, and every number written is a possible one.
TEST_F(CalcRun, SituationsThatDidNotConvergeGiveNoValues) {
  install_steady_state_note_parts();
  TaskAll task = shipped_task({.equipment = true});
  // The pivot panel stays disabled in this task, so the workbooks named "Приложение В Таблицы"
  // that are searched further down come from this panel.
  task.panels.add("6 Расчёты в табличном виде",
                  yaml::Node::mapping({{"DISABLE_PANEL", false}, {"I", true}, {"U", true}, {"S", true}}));
  task.panels.add("7 Пояснительная записка", test::panel_with_defaults<KeyPanelExplanatoryNote>());
  const CalculationResult result = CalculationService::execute("calc", task);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path folder = *result.results_dir;
  const stdfs::path db = folder / text::to_path("Данные") / text::to_path("Данные.db");

  // The codes of the situations stored as not modelled. They are the texts that must not turn up
  // in any of the outputs read below.
  std::set<std::string> lost;
  for (const auto& row : rows(db, "SELECT a.\"Номер СРС\" FROM NOT_MODELED n JOIN Actions a ON a.rm_id = n.rm_id AND "
                                  "a.comb_id = n.comb_id AND a.action_id = n.action_id"))
    lost.insert(as_text(row[0]));
  // With no such situation the searches for their codes would pass without checking anything.
  ASSERT_FALSE(lost.empty());
  const auto of_a_lost_situation = [&](const std::string& text) {
    // Looks for the code inside the text and not for equality, so it is also found in a cell that
    // holds more than the code.
    return std::any_of(lost.begin(), lost.end(), [&](const std::string& code) { return text.find(code) != std::string::npos; });
  };
  // Stored rows: none of a situation stored as not modelled, the violations read for the maxima included.
  for (const char* table : {"Save_i", "Save_node_i", "HIGH_I", "HIGH_S", "LOW_U", "HIGH_U", "HIGH_SECTION"}) {
    if (!stored(db, table)) continue;
    // A join over the three ids: one stored row that belongs to a situation in NOT_MODELED is
    // enough to make the count differ from 0.
    EXPECT_EQ(count(db, std::string("SELECT COUNT(*) FROM ") + table + " t JOIN NOT_MODELED n ON n.rm_id = t.rm_id AND "
                                                                        "n.comb_id = t.comb_id AND n.action_id = t.action_id"),
              0)
        << table;
  }
  // std::to_string writes the limit as 3000.000000, which SQL reads as a number. BETWEEN includes
  // both ends, so 0 and 3000 pass here, while the checks of the cells below require less than
  // 3000.
  const std::string possible = " BETWEEN 0 AND " + std::to_string(kLargestPossibleCurrent);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Save_i WHERE NOT (i_max" + possible + ")"), 0);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Save_node_i WHERE NOT (\"I_макс_узла,А\"" + possible + ")"), 0);
  // Keeps the check of Save_i above from passing merely because the table is empty.
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM Save_i"), 0);

  // The equipment-selection workbooks: possible currents, no code of a lost situation.
  xlsx::Workbook main = xlsx::Workbook::open(folder / text::to_path("Таблицы Токовая загрузка для выбора оборудования.xlsx"));
  for (const std::string& name : main.sheet_names()) {
    const xlsx::Worksheet& ws = main.sheet(name);
    // Data start at row 4, below the headings, and columns 2 to 7 are read. Text and empty cells
    // are allowed here; only a cell that holds a number has to lie in the range.
    for (std::uint32_t r = 4; r <= ws.max_row(); ++r)
      for (std::uint32_t c = 2; c <= 7; ++c) {
        const xlsx::CellValue value = ws.value(r, c);
        if (const auto number = cell_number(value)) {
          EXPECT_TRUE(*number >= 0 && *number < kLargestPossibleCurrent) << name << " " << r << "," << c << ": " << *number;
        }
        EXPECT_FALSE(of_a_lost_situation(xlsx::to_display_text(value))) << name << " " << r << "," << c;
      }
  }
  xlsx::Workbook other =
      xlsx::Workbook::open(folder / text::to_path("Таблицы Токовая загрузка для выбора оборудования (прочее).xlsx"));
  // Counts the columns found by heading, so that a renamed heading makes the test fail in the end
  // and not skip its checks silently.
  std::size_t current_columns = 0;
  for (const char* name : {"Макс_токи_ветвей", "Мин_токи_ветвей", "Макс_токи_узлов", "Мин_токи_узлов"}) {
    ASSERT_TRUE(other.has_sheet(name)) << name;
    const xlsx::Worksheet& ws = other.sheet(name);
    for (std::uint32_t c = 1; c <= ws.max_col(); ++c) {
      const std::string heading = xlsx::to_display_text(ws.value(1, c));
      if (heading != "Iрасч.,A" && heading != "I_макс_узла,А") continue;
      ++current_columns;
      for (std::uint32_t r = 2; r <= ws.max_row(); ++r) {
        const auto number = cell_number(ws.value(r, c));
        // Stricter than for the main workbook: in a current column each cell below the heading
        // must hold a number, so an empty cell or a text fails too.
        EXPECT_TRUE(number && *number >= 0 && *number < kLargestPossibleCurrent)
            << name << " " << r << ": " << xlsx::to_display_text(ws.value(r, c));
      }
    }
  }
  // Four sheets with one current column each.
  EXPECT_EQ(current_columns, 4u);

  // The tables of controlled elements: finite values of possible size, no block of a lost situation.
  std::size_t books = 0;
  // Recursive, unlike pivot_workbooks, so tables in subfolders of the run are read as well.
  for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
    const stdfs::path& path = entry.path();
    if (path.extension() != ".xlsx" || !text::path_text(path.filename()).starts_with("Приложение В Таблицы")) continue;
    ++books;
    xlsx::Workbook book = xlsx::Workbook::open(path);
    for (const std::string& name : book.sheet_names()) {
      const xlsx::Worksheet& ws = book.sheet(name);
      for (std::uint32_t r = 1; r <= ws.max_row(); ++r)
        for (std::uint32_t c = 1; c <= ws.max_col(); ++c) {
          const xlsx::CellValue value = ws.value(r, c);
          if (const auto number = cell_number(value)) {
            // The whole sheet is read from its first row, with headings and quantities other than
            // currents, so the limit is wider than kLargestPossibleCurrent. isfinite comes first
            // to reject infinities and NaN.
            EXPECT_TRUE(std::isfinite(*number) && std::fabs(*number) < 10000.0) << path.filename() << " " << name << " "
                                                                                  << r << "," << c << ": " << *number;
          }
          EXPECT_FALSE(of_a_lost_situation(xlsx::to_display_text(value))) << path.filename() << " " << name;
        }
    }
  }
  EXPECT_GT(books, 0u);

  // The note's equipment table.
  docx::Document note(folder / text::to_path("Пояснительная_записка.docx"));
  std::size_t equipment_tables = 0;
  for (const docx::Table& table : note.tables()) {
    bool equipment = false;
    // The table is recognised by its heading, looked for in the first three rows, or in fewer if
    // the table is shorter. The document may hold other tables, which are passed over.
    for (int r = 0; r < std::min(3, table.row_count()); ++r)
      for (int c = 0; c < table.column_count(); ++c)
        equipment = equipment || table.cell(r, c).text() == "Максимальный расчётный ток, А";
    if (!equipment) continue;
    ++equipment_tables;
    for (int r = 0; r < table.row_count(); ++r)
      for (int c = 0; c < table.column_count(); ++c) {
        const std::string text = table.cell(r, c).text();
        EXPECT_FALSE(of_a_lost_situation(text)) << r << "," << c << ": " << text;
        // Cells of the note are text. What does not parse as a number, such as a heading or a
        // name, is tested only for the codes above.
        if (const auto number = text::try_parse_double(text)) {
          EXPECT_TRUE(*number >= 0 && *number < kLargestPossibleCurrent) << r << "," << c << ": " << text;
        }
      }
  }
  // Without this the loop would pass on a note in which the heading was never found.
  EXPECT_GT(equipment_tables, 0u);
  for (const char* written : {"Таблицы Токовая загрузка для выбора оборудования.xlsx",
                              "Таблицы Токовая загрузка для выбора оборудования (прочее).xlsx", "Пояснительная_записка.docx"})
    test::keep_artifact(folder / text::to_path(written), text::to_path(std::string("Без несошедшихся режимов ") + written));
}

// The note's paragraphs as one text, one a line.
std::string calc_run_note_text(const std::vector<std::string>& paragraphs) {
  std::string text;
  for (const std::string& paragraph : paragraphs) text += paragraph + "\n";
  return text;
}

// The run with the note panel at its defaults writes the note into the run folder; the other module
// writes the same note from that run's database into a chosen folder and leaves the database as it was.
TEST_F(CalcRun, NotePanelWritesTheNoteAndTheOtherModuleRewritesItFromTheDatabase) {
  // Two halves joined by one database: the calc run writes the note and its database, then the
  // other module is run twice with that database as its source. The database is read as bytes
  // before and after, so a change of any kind would be noticed, not only one in the tables.
  TaskAll task = shipped_task();
  yaml::Node note = test::panel_with_defaults<KeyPanelExplanatoryNote>();
  task.panels.add("3 Пояснительная записка", note);
  const CalculationResult result = CalculationService::execute("calc", task);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path written = *result.results_dir / text::to_path("Пояснительная_записка.docx");
  ASSERT_TRUE(stdfs::exists(written));
  test::keep_artifact(written, "calc_run_note.docx");

  std::vector<std::string> texts;
  docx::Document document(written);
  for (const auto& paragraph : document.paragraphs()) texts.push_back(paragraph.text());
  // Gives the position of the first paragraph equal to the text. A missing one is reported at once
  // and yields the end position, so the test goes on and the remaining headings are still checked.
  const auto at = [&](const std::string& text) {
    const auto found = std::find(texts.begin(), texts.end(), text);
    EXPECT_NE(found, texts.end()) << text;
    return found - texts.begin();
  };
  // Every violation named is over its limit: the loaded branches within theirs are not named.
  EXPECT_EQ(test::violation_sentence_faults(calc_run_note_text(texts), "calc_run_note.docx"), std::vector<std::string>{});
  // The positions are collected in the order the headings should have, so the note is in order
  // exactly when the list is sorted. The situation types are added below in the same way, and the
  // conclusion last.
  std::vector<std::ptrdiff_t> order{at("Пояснительная записка"), at("Содержание"), at("Перечень сокращений и обозначений"),
                                    at("Введение"), at("Результаты расчетов установившихся электроэнергетических режимов"),
                                    at("Расчетные условия"), at("Исходные данные"), at("Результаты расчетов")};
  for (const char* code : {"НР", "О", "Р", "РО", "РР", "РРО"}) order.push_back(at(std::string(type_srs_description(code))));
  order.push_back(at("Заключение"));
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [](const std::string& t) { return t.ends_with("расчетные модели на этап 2026 года."); }),
            texts.end());

  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  // Opened in binary mode, so the contents are compared unchanged on each platform.
  const auto bytes = [](const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Taken after the calc run has finished and before the other module first opens the database.
  const std::string before = bytes(db);
  // This panel names its input and output itself: the database of the calc run and a folder "ПЗ"
  // beside the models' source folder content.
  yaml::Node other = test::panel_with_defaults<KeyPanelExplanatoryNoteOther>();
  other.set("DATA_SOURCE", text::path_text(db));
  other.set("OUTPUT_PATH", text::path_text(source_dir_ / text::to_path("ПЗ")));
  yaml::Node panels = yaml::Node::mapping();
  panels.set("0 Пояснительная записка УР", other);
  SourcePath beside;
  beside.source_type = "FOLDER_ALL";
  beside.folder_all = text::path_text(source_dir_.path());
  // The same task is run twice into the same folder. The first run uses the plain name; the second
  // must leave that file alone and write "(1)" beside it.
  for (const char* name : {"Пояснительная_записка.docx", "Пояснительная_записка(1).docx"}) {
    const CalculationResult from_db = CalculationService::execute("other", TaskService::create("other", beside.to_yaml(), panels));
    ASSERT_TRUE(from_db.success) << from_db.message << from_db.traceback_text;
    EXPECT_TRUE(stdfs::exists(source_dir_ / text::to_path("ПЗ") / text::to_path(name))) << name;
    ASSERT_TRUE(from_db.results_dir);
    // A run of the other module has a results folder of its own; its database path must not be the
    // one it reads from.
    EXPECT_NE(*from_db.results_dir / text::to_path("Данные") / text::to_path("Данные.db"), db);
  }
  EXPECT_EQ(bytes(db), before);
}


// With "Описание максимальных значений для контролируемых элементов" on, the note narrates the maximum
// of each controlled element, alike elements grouped.
TEST_F(CalcRun, NotePanelWithMaximaWritesTheMaximumOnlyNarrative) {
  install_steady_state_note_parts();
  TaskAll task = shipped_task();
  yaml::Node note = test::panel_with_defaults<KeyPanelExplanatoryNote>();
  // The one change against the defaults; the checks below show that it replaces the narrative and
  // does not add to it.
  note.set("GROUP_BY_CONTROLLED_ELEMENTS", true);
  task.panels.add("3 Пояснительная записка", note);
  const CalculationResult result = CalculationService::execute("calc", task);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path written = *result.results_dir / text::to_path("Пояснительная_записка.docx");
  ASSERT_TRUE(stdfs::exists(written));
  test::keep_artifact(written, "calc_run_note_maxima.docx");

  std::vector<std::string> texts;
  docx::Document document(written);
  for (const auto& paragraph : document.paragraphs()) texts.push_back(paragraph.text());
  // Counts paragraphs by their opening words, since what follows depends on the elements and
  // values of the run.
  const auto count = [&](std::string_view start) {
    return std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.starts_with(start); });
  };
  EXPECT_GT(count("Для следующих элементов сети выявлены отклонения параметров электроэнергетических режимов"), 0);
  EXPECT_GT(count("Максимальн"), 0);
  // The same check of the sentences as for the default note: an empty list means that no violation
  // sentence was found at fault.
  EXPECT_EQ(test::violation_sentence_faults(calc_run_note_text(texts), "calc_run_note_maxima.docx"),
            std::vector<std::string>{});
  EXPECT_EQ(count("В следующих СРС выявлены отклонения"), 0) << "the all-violations narrative is not written";
}

// With the equipment selection, the allowed values and "БРМ" in the task, the note holds their sections: the
// allowed values at the end of «Расчетные условия», the requirements and the reactive balance after the scheme
// types; "БРМ" writes no note of its own then.
TEST_F(CalcRun, NotePanelHoldsTheSectionsOfTheTableOptions) {
  install_steady_state_note_parts();
  // Both flags are needed: equipment brings the allowed values and the requirements, brm the
  // reactive balance. The note panel is added last.
  TaskAll task = shipped_task({.equipment = true, .brm = true});
  yaml::Node note = test::panel_with_defaults<KeyPanelExplanatoryNote>();
  task.panels.add("6 Пояснительная записка", note);
  const CalculationResult result = CalculationService::execute("calc", task);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path written = *result.results_dir / text::to_path("Пояснительная_записка.docx");
  ASSERT_TRUE(stdfs::exists(written));
  test::keep_artifact(written, "calc_run_note_sections.docx");

  std::vector<std::string> texts;
  docx::Document document(written);
  for (const auto& paragraph : document.paragraphs()) texts.push_back(paragraph.text());
  // Gives the position of the first paragraph with this opening, or the number of paragraphs when
  // there is none.
  const auto first = [&](std::string_view start) {
    return std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.starts_with(start); }) -
           texts.begin();
  };
  const auto none = static_cast<std::ptrdiff_t>(texts.size());
  const auto allowed = first("Допустимая токовая нагрузка элементов сети");
  const auto requirements = first("Технические требования к параметрам основного электротехнического оборудования");
  const auto reactive = first("Регулирование напряжения и компенсация реактивной мощности");
  // The comparisons form a chain, and a missing section takes the largest position. If the allowed
  // values were missing, their position would equal texts.size() and could not be below that of
  // «Исходные данные», so absence fails as well as wrong order.
  EXPECT_LT(first("Расчетные условия"), allowed);
  EXPECT_LT(allowed, first("Исходные данные"));
  EXPECT_LT(first(type_srs_description("РРО")), requirements);
  EXPECT_LT(requirements, reactive);
  EXPECT_LT(reactive, first("Заключение"));
  EXPECT_NE(reactive, none);
  // Counted by the start of the name, so a second note saved as "Пояснительная_записка(1).docx"
  // would be counted too.
  std::size_t notes = 0;
  for (const auto& entry : stdfs::directory_iterator(*result.results_dir))
    notes += text::path_text(entry.path().filename()).starts_with("Пояснительная_записка") ? 1 : 0;
  EXPECT_EQ(notes, 1u) << "«БРМ» writes no note of its own beside the note panel";
}

// The sum of a model table's field over the rows a predicate picks, as the test reads the rows.
double field_sum(rastr::RastrModel& rm, const std::string& table, const std::string& field,
                 const std::function<bool(const RowView&)>& keep = {}) {
  // For nodes five columns are read together, because a predicate may look at another field than
  // the one summed, such as pg while adding up qg. For other tables only the summed field is
  // loaded, so a predicate there can use no other column.
  const std::optional<DataTable> rows = (*rm.tb)(table).get_df(table == "node" ? "qsh,qg,pg,qmin,qmax" : field);
  double sum = 0;
  // A table that gives no frame counts as a sum of 0.
  if (!rows) return sum;
  const std::size_t column = rows->position(ColumnKey(field));
  for (const RowView row : *rows)
    if (!keep || keep(row)) sum += as_double(row[column]);
  return sum;
}

// Checks the option from the stored numbers to the finished document: Balance_Q against sums taken
// directly from a model file, then the formulas of the workbook, then the same workbook as
// recalculated by LibreOffice, and last the note written when the task has no note panel. The two
// LibreOffice parts run only where it is available.
TEST_F(CalcRun, BrmPanelStoresTheBalanceWritesTheWorkbookAndItsOwnNote) {
  const CalculationResult result = CalculationService::execute("calc", shipped_task({.brm = true}));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path db = *result.results_dir / text::to_path("Данные") / text::to_path("Данные.db");
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Balance_Q"), 4);
  EXPECT_EQ(count(db, "SELECT COUNT(DISTINCT rm_id) FROM Range_U"), 4);
  // Per model and uhom at most two rows of Range_U are allowed; the subquery lists the groups with
  // more.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM (SELECT rm_id, uhom FROM Range_U GROUP BY rm_id, uhom HAVING COUNT(*) > 2)"), 0);

  // The eleven values of the winter maximum against sums of the model's own rows.
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  // The model is read from the copy in models_dir(), the same file the run used, so the sums and
  // the stored row have one origin.
  rastr::RastrModel rm(models_dir() / text::to_path(rastr::test::SAMPLE_STEM + ".rg2"));
  rm.fl.load();
  const DataTable stored = rows(db, "SELECT * FROM Balance_Q WHERE name LIKE 'Зимний максимум%'");
  // Exactly one model may match the name pattern, since row 0 is taken for the comparison below.
  ASSERT_EQ(stored.row_count(), 1u);
  const auto pg = [](const RowView& r) { return as_double(r[ColumnKey("pg")]); };
  const auto num = [](const RowView& r, const char* f) { return as_double(r[ColumnKey(f)]); };
  // A node counts as having no pg within 0.1 on either side of zero. So pg 0.05 is none, while pg
  // -5 is not: such a node enters node_qg_pg, but not node_qmin and node_qmax, which ask for pg
  // above 0.1.
  const auto no_pg = [&](const RowView& r) { return pg(r) < 0.1 && pg(r) > -0.1; };
  // Column of Balance_Q and the value expected in it. node_bsk joins two sources: negative qsh
  // with its sign turned, and positive qg of nodes without pg, so qsh -30 at one node and qg 12 at
  // another give 42. area_shq_line is stored with its sign turned as well.
  const std::vector<std::pair<const char*, double>> expected{
      {"area_qn", field_sum(rm, "area", "qn")},
      {"area_dq_line", field_sum(rm, "area", "dq_line")},
      {"area_dq_tran", field_sum(rm, "area", "dq_tran")},
      {"area_shq_tran", field_sum(rm, "area", "shq_tran")},
      {"node_qsh", field_sum(rm, "node", "qsh", [&](const RowView& r) { return num(r, "qsh") > 0; })},
      {"node_qg_pg0", field_sum(rm, "node", "qg", [&](const RowView& r) { return num(r, "qg") < 0 && no_pg(r); })},
      {"node_qg_pg", field_sum(rm, "node", "qg", [&](const RowView& r) { return !no_pg(r); })},
      {"node_bsk", -field_sum(rm, "node", "qsh", [&](const RowView& r) { return num(r, "qsh") < 0; }) +
                       field_sum(rm, "node", "qg", [&](const RowView& r) { return num(r, "qg") > 0 && no_pg(r); })},
      {"node_qmin", field_sum(rm, "node", "qmin", [&](const RowView& r) { return pg(r) > 0.1; })},
      {"node_qmax", field_sum(rm, "node", "qmax", [&](const RowView& r) { return pg(r) > 0.1; })},
      {"area_shq_line", -field_sum(rm, "area", "shq_line")}};
  for (const auto& [column, value] : expected) EXPECT_NEAR(as_double(stored.at(0, ColumnKey(column))), value, 1e-6) << column;
  rastr::RastrFile::patterns.reset();

  const stdfs::path book_path = *result.results_dir / text::to_path("Таблицы БРМ.xlsx");
  test::keep_artifact(book_path, "brm_tables.xlsx");
  {
    // The book is confined to this block, so it is closed before LibreOffice opens the same file.
    xlsx::Workbook book = xlsx::Workbook::open(book_path);
    ASSERT_EQ(book.sheet_names(), (std::vector<std::string>{"Таблица БРМ", "Таблица диапазон U"}));
    xlsx::Worksheet& balance = book.sheet(0);
    // The argument is row and column: {4, 2} is cell B4 and {16, 5} is E16. The letters in the
    // formulas must therefore agree with the column asked for.
    EXPECT_EQ(balance.formula({4, 2}), "B5+B6+B7");
    EXPECT_EQ(balance.formula({16, 5}), "-E9+E15");
    EXPECT_EQ(balance.comment({3, 1}), "Calc(sum,area,qn,vibor)");
    // Hidden, but still filled: the formulas of this row are checked after the recalculation
    // below.
    EXPECT_TRUE(balance.row_hidden(17));
    EXPECT_EQ(std::get<std::string>(book.sheet(1).value(1, 2)),
              "Таблица 2 - Анализ уровней напряжения в рассматриваемой электрической сети в нормальной схеме.");
  }
  if (libreoffice_available()) {
    // Computed by LibreOffice, each formula cell holds the sum of its terms.
    // A plain folder of its own: soffice stalls on a profile address with blanks.
    const test::TempDir lo("velto-lo");
    const stdfs::path out_dir = lo / "out";
    // A profile of its own keeps this start apart from a LibreOffice already open under the user's
    // profile.
    const std::string profile = "file://" + text::path_text(lo / "profile");
    ASSERT_EQ(test::run_program({"soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "xlsx",
                                 "--outdir", text::path_text(out_dir), text::path_text(book_path)},
                                std::chrono::seconds(180)),
              0);
    const stdfs::path recalculated = out_dir / text::to_path("Таблицы БРМ.xlsx");
    // data_only asks for the computed values in place of the formulas. They are taken from the
    // converted file, where LibreOffice has calculated them.
    xlsx::Workbook book = xlsx::Workbook::open(recalculated, {.data_only = true});
    xlsx::Worksheet& ws = book.sheet("Таблица БРМ");
    // Accepts whole numbers and doubles alike. A cell of another kind is reported with its address
    // and read as 0, so the remaining sums are still checked.
    const auto at = [&](std::uint32_t row, std::uint32_t col) {
      const xlsx::CellValue value = ws.value(row, col);
      if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
      EXPECT_TRUE(std::holds_alternative<double>(value)) << row << "," << col << ": " << xlsx::to_display_text(value);
      return std::holds_alternative<double>(value) ? std::get<double>(value) : 0.0;
    };
    // Columns B to E, one for each of the four models. Each check repeats a formula on the
    // computed values: with 100 in row 9 and 120 in row 15, row 16 must show 20. Rows 17 and 18
    // differ only in taking row 12 or row 13.
    for (std::uint32_t col = 2; col <= 5; ++col) {
      EXPECT_NEAR(at(4, col), at(5, col) + at(6, col) + at(7, col), 1e-6);
      EXPECT_NEAR(at(9, col), at(3, col) + at(4, col) + at(8, col), 1e-6);
      EXPECT_NEAR(at(15, col), at(10, col) + at(14, col) + at(11, col), 1e-6);
      EXPECT_NEAR(at(16, col), -at(9, col) + at(15, col), 1e-6);
      EXPECT_NEAR(at(17, col), -at(9, col) + at(12, col) + at(14, col), 1e-6);
      EXPECT_NEAR(at(18, col), -at(9, col) + at(13, col) + at(14, col), 1e-6);
    }
  }

  // Without a note panel the section is a note of its own, numbered 4.
  const stdfs::path note = *result.results_dir / text::to_path("Пояснительная_записка.docx");
  ASSERT_TRUE(stdfs::exists(note));
  test::keep_artifact(note, "brm_standalone_note.docx");
  if (libreoffice_available()) {
    // The text is read from the PDF, so the section and table numbers are checked as a reader of
    // the document sees them.
    const stdfs::path pdf = libreoffice_to_pdf(note, *result.results_dir / text::to_path("Пояснительная_записка.pdf"));
    const auto raw = test::program_output({"pdftotext", text::path_text(pdf), "-"}, std::chrono::seconds(60));
    ASSERT_TRUE(raw);
    // Lines joined, so that a phrase broken across lines is found.
    std::string joined;
    // A line break becomes a blank, and a blank is added only after another character, so runs of
    // them shrink to one and none stands at the start. "в таблице", a line break, a blank and
    // "4.1." become "в таблице 4.1.", which the fragments below can match.
    for (const char c : *raw)
      if (!(c == ' ' || c == '\n') || (!joined.empty() && joined.back() != ' ')) joined += (c == '\n' ? ' ' : c);
    const std::string* text = &joined;
    for (const char* fragment : {"Содержание", "4. Регулирование напряжения и компенсация реактивной мощности",
                                 "на период 2026 г.,", "в таблице 4.1.", "в таблице 4.2.", "рассмотрены в разделе _.",
                                 "Таблица 4.1 - Баланс реактивной мощности, Мвар", "Таблица 4.2 - Анализ уровней"})
      EXPECT_NE(text->find(fragment), std::string::npos) << fragment << "\n" << *text;
    // The run found ПС Лесная 110 under its АДН after an outage: alone too, the section does not call
    // the voltages permissible.
    EXPECT_EQ(text->find("находятся в пределах допустимых значений"), std::string::npos) << *text;
    // The positive side of the check before it: the text must also say that the voltage falls
    // below the permissible value.
    EXPECT_NE(text->find("снижение напряжения ниже допустимого"), std::string::npos) << *text;
    test::render_first_page(pdf, "brm_standalone_note");
  }
}

// Every workbook and document of a run as text: the cells of each sheet, the paragraphs of each note.
std::map<std::string, std::string> run_outputs(const stdfs::path& run_folder) {
  // Keyed by the bare file name and not by the path, so that the outputs of two runs in different
  // folders can be compared. Subfolders, and with them the database, are not read.
  std::map<std::string, std::string> outputs;
  for (const auto& entry : stdfs::directory_iterator(run_folder)) {
    const std::string name = text::path_text(entry.path().filename());
    if (entry.path().extension() == ".docx") {
      // The tables are appended after the paragraphs, each under its own mark, with "|" between
      // cells and a line break after the last cell of a row, so a value moved to another cell
      // changes the text.
      std::string texts = test::docx_text(entry.path());
      docx::Document document(entry.path());
      for (const auto& table : document.tables()) {
        texts += "[таблица]\n";
        for (int r = 0; r < table.row_count(); ++r)
          for (int c = 0; c < table.column_count(); ++c) texts += table.cell(r, c).text() + (c + 1 < table.column_count() ? "|" : "\n");
      }
      outputs[name] = texts;
    }
    if (entry.path().extension() != ".xlsx") continue;
    std::string cells;
    xlsx::Workbook book = xlsx::Workbook::open(entry.path());
    for (const auto& sheet : book.sheet_names()) {
      const xlsx::Worksheet& ws = book.sheet(sheet);
      // The sheet name opens its block, and each filled cell is written with its address, such as
      // "3,2: 1000". Empty cells are left out, so a sheet that merely extends further gives the
      // same text.
      cells += "[" + sheet + "]\n";
      for (std::uint32_t r = 1; r <= ws.max_row(); ++r)
        for (std::uint32_t c = 1; c <= ws.max_col(); ++c)
          if (const std::string value = xlsx::to_display_text(ws.value(r, c)); !value.empty())
            cells += std::to_string(r) + "," + std::to_string(c) + ": " + value + "\n";
    }
    outputs[name] = cells;
  }
  return outputs;
}

// Runs the same task twice, with the models made to finish in opposite orders, and compares the
// outputs as text. All the optional panels are on, so that the comparison covers the pivots, the
// equipment and "БРМ" tables and the note.
TEST_F(CalcRun, OutputsDoNotDependOnWhichModelFinishesFirst) {
  TaskAll task = shipped_task({.pivots = PivotPanel::enabled, .equipment = true, .brm = true});
  task.panels.add("3 Пояснительная записка", test::panel_with_defaults<KeyPanelExplanatoryNote>());
  // Every model at once, so that any may end first: the turns would wait for a model not yet started on a
  // machine of fewer cores.
  const std::int64_t kept_processors = USER.general.max_processors;
  USER.general.max_processors = 4;
  // ASSERT leaves the test function at once, so the old value is put back by a destructor, which
  // also runs on that way out. Otherwise the 4 would stay in USER for the tests that follow.
  struct Restore {
    std::int64_t value;
    ~Restore() { USER.general.max_processors = value; }
  } restore{kept_processors};
  const test::TempDir turns("velto-turns");
  std::vector<std::map<std::string, std::string>> outputs;
  for (const char* order : {"1,2,3,4", "4,3,2,1"}) {
    // Lives for one pass of the loop, so each order ends with its own run. The two passes use
    // separate folders, named "1" and "4" after the first character of the order.
    const test::FinishingOrder finishing(order, turns / std::string(order).substr(0, 1));
    const CalculationResult result = CalculationService::execute("calc", task);
    ASSERT_TRUE(result.success) << order << ": " << result.message << result.traceback_text;
    outputs.push_back(run_outputs(*result.results_dir));
  }
  ASSERT_TRUE(outputs[0].contains("Таблицы БРМ.xlsx"));
  ASSERT_TRUE(outputs[0].contains("Пояснительная_записка.docx"));
  // With equal counts, and each name of the first run compared below, the two sets of names must
  // be the same. operator[] gives an empty text for a name the second run does not have, which
  // then differs from the first run's text.
  ASSERT_EQ(outputs[0].size(), outputs[1].size());
  for (const auto& [name, text] : outputs[0]) EXPECT_EQ(text, outputs[1][name]) << name;
}

}  // namespace
}  // namespace velto
