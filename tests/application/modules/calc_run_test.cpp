// The shipped calc test task run through the pool over the four sample models: the work database
// holds the combinations, their actions, the disconnected elements and the violations of every model.

#include <gtest/gtest.h>

#include <set>

#include "application/modules/calc_disables_steps.h"
#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/docx/document.h"
#include "core/sqlite/sql.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/test_rm_tasks.h"
#include "support/test_artifacts.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"
#include <fstream>

namespace velto {
namespace {

namespace stdfs = std::filesystem;

class CalcRun : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    install_calc_disables_steps();
    stdfs::create_directories(models_dir());
    for (const auto& entry : stdfs::directory_iterator(test::test_rm_source_folder())) {
      const auto ext = entry.path().extension();
      if (ext == ".rg2" || ext == ".sch") stdfs::copy_file(entry.path(), models_dir() / entry.path().filename());
    }
  }
  void TearDown() override {
    disables_steps::install(nullptr);
    RunTest::TearDown();
  }

  // The shipped task with its result panel switched off unless asked for, its source folder the copy
  // of the models and two model processes.
  TaskAll shipped_task(bool pivots = false) const {
    TaskAll task;
    for (const auto& shipped : test::test_rm_tasks())
      if (shipped.file_name == "Тестовое задание.calc") task = shipped.task;
    TaskPanels panels;
    for (const auto& entry : task.panels.entries()) {
      yaml::Node values = *entry.values;
      if (entry.key.find("Сводные таблицы с нарушениями") != std::string::npos) values.set("DISABLE_PANEL", !pivots);
      panels.add(entry.key, values);
    }
    task.panels = panels;
    task.source.set("FOLDER", text::path_text(models_dir()));
    yaml::Node settings = USER.to_dict();
    const auto templates = test::source_root() / "resources" / "rastr_templates";
    settings["common"].set("path_pattern_rg2", text::path_text(templates / text::to_path("режим.rg2")));
    settings["common"].set("path_pattern_sch", text::path_text(templates / text::to_path("сечения.sch")));
    settings["common"].set("load_same_name_files", true);
    settings["general"].set("max_processors", 2);
    task.settings = settings;
    return task;
  }

  // In the copies, the scheme of АТ-1 ПС Центральная names the sample's out-of-service record 3.
  void name_the_out_of_service_record_in_a_scheme() const {
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    for (const auto& entry : stdfs::directory_iterator(models_dir())) {
      if (entry.path().extension() != ".rg2") continue;
      rastr::RastrModel rm(entry.path());
      rm.fl.load();
      (*rm.tb)("vetv").calc_sel("ip=3&iq=6&np=1", "disable_scheme", Value{std::string("3")});
      rm.fl.save(entry.path());
    }
    rastr::RastrFile::patterns.reset();
  }

  static DataTable rows(const stdfs::path& db, const std::string& query) { return sql::get_df_from_sql_query(query, db); }
  static std::int64_t count(const stdfs::path& db, const std::string& query) { return as_int(rows(db, query).at(0, 0)); }
};

TEST_F(CalcRun, SchemeNamingAnOutOfServiceRecordStopsTheRun) {
  name_the_out_of_service_record_in_a_scheme();
  const CalculationResult result = CalculationService::execute("calc", shipped_task());
  ASSERT_FALSE(result.success);
  EXPECT_NE(result.message.find("В таблице automation отсутствует запись с номером '3'"), std::string::npos)
      << result.message;
}

TEST_F(CalcRun, ShippedTaskFillsTheWorkDatabase) {
  const CalculationResult result = CalculationService::execute("calc", shipped_task());
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(result.results_dir);
  const stdfs::path db = *result.results_dir / "Данные" / "Данные.db";

  EXPECT_EQ(count(db, "SELECT COUNT(DISTINCT rm_id) FROM Actions"), 4);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Actions"), count(db, "SELECT COUNT(*) FROM Combinations"));
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Actions WHERE action_id <> 1 OR last_action <> 0"), 0);
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM Disabled_Elements"), 0);

  // Each model's situation codes run in sequence from the first combination number.
  const DataTable actions = rows(db, "SELECT m.rm_id, m.comb_id, a.\"Номер СРС\" FROM Actions a JOIN Actions m "
                                     "ON a.rowid = m.rowid ORDER BY m.rm_id, m.comb_id");
  std::map<std::int64_t, std::int64_t> next;
  for (const auto& row : actions) {
    const std::int64_t rm_id = as_int(row[0]), comb_id = as_int(row[1]);
    auto [it, fresh] = next.emplace(rm_id, USER.calc.number_combination_start);
    EXPECT_EQ(comb_id, it->second);
    const std::string code = as_text(row[2]);
    EXPECT_EQ(code.substr(code.size() - (std::to_string(comb_id).size() + 3)), "." + std::to_string(comb_id) + ".1")
        << code;
    it->second = comb_id + 1;
  }
  // The loaded branches of every situation are stored, each with the ids of an existing action.
  EXPECT_GT(count(db, "SELECT COUNT(*) FROM HIGH_I"), 0);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM HIGH_I h WHERE NOT EXISTS (SELECT 1 FROM Actions a WHERE a.rm_id = "
                      "h.rm_id AND a.comb_id = h.comb_id AND a.action_id = h.action_id)"),
            0);

  // Read back, the stored rows are exactly those of the tables.
  work_database::set_path_source([db] { return db; });
  breach_in_rm::ManagerAllBreathMeta breaches;
  breaches.load_from_db();
  std::size_t high_i = 0;
  for (const auto& group : breaches.manager_i.meta_dict()) high_i += group.rows.size();
  EXPECT_EQ(static_cast<std::int64_t>(high_i),
            count(db, "SELECT COUNT(*) FROM (SELECT DISTINCT rm_id, comb_id, action_id, TRIM(s_key) FROM HIGH_I)"));
  manager_info_calculate::ManagerAllInfo info;
  info.load_from_id(breaches.get_usage_keys_comb_id());
  // Every combination with a stored violation has its stored row.
  EXPECT_EQ(info.manager_combinations.size(), breaches.get_usage_keys_comb_id().size());
  manager_info_calculate::ManagerAllInfo all;
  all.load_all();
  EXPECT_EQ(static_cast<std::int64_t>(all.manager_actions.size()), count(db, "SELECT COUNT(*) FROM Actions"));
  EXPECT_EQ(static_cast<std::int64_t>(all.manager_models.size()), 4);
  EXPECT_EQ(all.manager_models.get_years(), "на этап 2026 года");
  work_database::set_path_source(nullptr);
}

TEST_F(CalcRun, PivotPanelWritesAWorkbookPerStoredViolationTable) {
  const CalculationResult result = CalculationService::execute("calc", shipped_task(true));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path db = *result.results_dir / "Данные" / "Данные.db";
  // The k-th stored table in registry order takes В.k.
  int number = 0;
  for (const char* table : {"NOT_MODELED", "HIGH_I", "HIGH_S", "LOW_U", "HIGH_U", "HIGH_SECTION"}) {
    const bool stored =
        count(db, std::string("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '") + table + "'") > 0 &&
        count(db, std::string("SELECT COUNT(*) FROM ") + table) > 0;
    const stdfs::path book = *result.results_dir / text::to_path("Приложение В Таблицы В." +
                                                                 std::to_string(number + 1) + " Сводные данные (" +
                                                                 table + ").xlsx");
    EXPECT_EQ(stdfs::exists(book), stored) << table;
    if (stored) ++number;
  }
  EXPECT_GT(number, 0);
}


// The run with the note panel at its defaults writes the note into the run folder; the other module
// writes the same note from that run's database into a chosen folder and leaves the database as it was.
TEST_F(CalcRun, NotePanelWritesTheNoteAndTheOtherModuleRewritesItFromTheDatabase) {
  TaskAll task = shipped_task();
  yaml::Node note = yaml::Node::mapping();
  for (const auto& field : enum_members<KeyPanelExplanatoryNote>()) note.set(enum_name(field), yaml::Node::from_value(enum_value(field).default_value.to_value()));
  note.set("DISABLE_PANEL", false);
  task.panels.add("3 Пояснительная записка", note);
  const CalculationResult result = CalculationService::execute("calc", task);
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  const stdfs::path written = *result.results_dir / "Пояснительная_записка.docx";
  ASSERT_TRUE(stdfs::exists(written));
  stdfs::copy_file(written, test::artifacts_dir() / "calc_run_note.docx", stdfs::copy_options::overwrite_existing);

  std::vector<std::string> texts;
  docx::Document document(written);
  for (const auto& paragraph : document.paragraphs()) texts.push_back(paragraph.text());
  const auto at = [&](const std::string& text) {
    const auto found = std::find(texts.begin(), texts.end(), text);
    EXPECT_NE(found, texts.end()) << text;
    return found - texts.begin();
  };
  std::vector<std::ptrdiff_t> order{at("Пояснительная записка"), at("Содержание"), at("Перечень сокращений и обозначений"),
                                    at("Введение"), at("Результаты расчетов установившихся электроэнергетических режимов"),
                                    at("Расчетные условия"), at("Исходные данные"), at("Результаты расчетов")};
  for (const char* code : {"НР", "О", "Р", "РО", "РР", "РРО"}) order.push_back(at(std::string(type_srs_description(code))));
  order.push_back(at("Заключение"));
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [](const std::string& t) { return t.ends_with("расчетные модели на этап 2026 года."); }),
            texts.end());

  const stdfs::path db = *result.results_dir / "Данные" / "Данные.db";
  const auto bytes = [](const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes(db);
  yaml::Node other = yaml::Node::mapping();
  for (const auto& field : enum_members<KeyPanelExplanatoryNoteOther>())
    other.set(enum_name(field), yaml::Node::from_value(enum_value(field).default_value.to_value()));
  other.set("DISABLE_PANEL", false);
  other.set("DATA_SOURCE", text::path_text(db));
  other.set("OUTPUT_PATH", text::path_text(source_dir_ / "ПЗ"));
  yaml::Node panels = yaml::Node::mapping();
  panels.set("0 Пояснительная записка УР", other);
  SourcePath beside;
  beside.source_type = "FOLDER_ALL";
  beside.folder_all = text::path_text(source_dir_.path());
  for (const char* name : {"Пояснительная_записка.docx", "Пояснительная_записка(1).docx"}) {
    const CalculationResult from_db = CalculationService::execute("other", TaskService::create("other", beside.to_yaml(), panels));
    ASSERT_TRUE(from_db.success) << from_db.message << from_db.traceback_text;
    EXPECT_TRUE(stdfs::exists(source_dir_ / "ПЗ" / name)) << name;
    ASSERT_TRUE(from_db.results_dir);
    EXPECT_NE(*from_db.results_dir / "Данные" / "Данные.db", db);
  }
  EXPECT_EQ(bytes(db), before);
}

}  // namespace
}  // namespace velto
