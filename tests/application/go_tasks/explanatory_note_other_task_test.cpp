// "Пояснительная записка УР" of the other module over a stored work database: the refusals before
// anything is written, the note in a created folder under a free name, a stop before the generation
// and a selection that keeps no model; the chosen database is left as it was.

#include "application/go_tasks/tasks/explanatory_note_other_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "application/task/task_all.h"
#include "core/concurrency/file_lock.h"
#include "core/error/error.h"
#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/exceptions.h"
#include "domain/explanatory_notes/core/note_configs.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/run_completed_mark.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/situation_drawings.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// Binary mode keeps the bytes as stored, which both the before-and-after comparison and the
// cutting of the database need.
std::string bytes_of(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Stores a minimal run database in one folder while the global work path points to another, so a
// test can tell whether the task reads the chosen database and puts the global path back
// afterwards.
class NoteFromStoredResults : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = PATHS_WORK;
    // The source reads PATHS_WORK each time it is called, so the path assigned on the next line,
    // and a later change by the task, take effect without installing it again.
    work_database::set_path_source([] { return PATHS_WORK.path_db; });
    PATHS_WORK.path_db = dir_ / "other" / text::to_path("Данные.db");
    const auto i = [](std::int64_t v) { return Value{v}; };
    const auto t = [](const char* v) { return Value{std::string(v)}; };
    sql::SaveOptions append;
    append.if_exists = sql::IfExists::Append;
    // One model with one combination, one action and one breach row, all tied together by ids of
    // 1. This is the smallest content from which the tests get a note.
    sql::save_to_sqlite(db_, "Models",
                        DataTable::from_rows({"rm_id", "Папка", "Имя файла c расширением", "Год", "Код РБУ", "Темп.(°C)"},
                                             {{i(1), t(""), t("2026 зим макс.rg2"), t("2026"), i(3), Value{-32.0}}}),
                        append);
    sql::save_to_sqlite(db_, "Combinations",
                        DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС"}, {{i(1), i(1), t("О"), t("Откл. ВЛ 1")}}),
                        append);
    sql::save_to_sqlite(db_, "Actions",
                        DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС", "last_action"},
                                             {{i(1), i(1), i(1), t("1.1.1"), i(0)}}),
                        append);
    sql::save_to_sqlite(db_, "NOT_MODELED",
                        DataTable::from_rows({"rm_id", "comb_id", "action_id", "Контролируемые элементы"}, {{i(1), i(1), i(1), t("-")}}),
                        append);
  }
  void TearDown() override {
    PATHS_WORK = saved_;
    // The path source is process-wide too, so it is left in a state that follows the restored
    // paths.
    work_database::set_path_source([] { return PATHS_WORK.path_db; });
  }

  // A complete valid panel; each change replaces one key, so a test names only what it varies. A
  // key can be removed from the returned node to test its absence.
  yaml::Node values(std::initializer_list<std::pair<const char*, yaml::Node>> changes = {}) const {
    yaml::Node values = yaml::Node::mapping({{"DATA_SOURCE", text::path_text(db_)},
                                             {"OUTPUT_PATH", text::path_text(out_)},
                                             {"SECTION_TITLE", "[3] Результаты расчетов установившихся электроэнергетических режимов"},
                                             {"PROJECT", ""},
                                             {"BREACH_TYPES", "NOT_MODELED, HIGH_I, HIGH_S, LOW_U, HIGH_U, HIGH_SECTION"},
                                             {"COMBINATIONS", "НР, О, Р, РО, РР, РРО"},
                                             {"DISABLE_PANEL", false}});
    for (const auto& [key, value] : changes) values.set(key, value);
    return values;
  }

  static GoExplanatoryNoteOther task(yaml::Node values) {
    return GoExplanatoryNoteOther(
        BasePanelKwargs(DataPanel("1 Пояснительная записка УР", std::move(values)), std::make_shared<const TaskAll>()));
  }

  velto::test::TempDir dir_;
  // Two levels below the temporary folder, because the run's lock file is looked for in the parent
  // of the database's folder.
  stdfs::path db_ = dir_ / "calc" / text::to_path("Данные.db");
  // Neither folder of this path exists at first, so the task has to create both, and a missing
  // out_ proves that nothing was written.
  stdfs::path out_ = dir_ / text::to_path("ПЗ") / text::to_path("новая");
  PathManagerWork saved_;

 private:
  // Kept for its side effect: it creates the calc folder while the fixture is constructed, before
  // SetUp stores the tables, as SQLite creates no folders. It is declared after dir_ because
  // members are initialised in the order of declaration.
  bool made_ = [this] { return stdfs::create_directories(dir_ / "calc"); }();
};

TEST_F(NoteFromStoredResults, WritesIntoACreatedFolderUnderAFreeNameAndLeavesTheDatabase) {
  // Taken before both runs, so the comparison at the end covers the two of them.
  const std::string before = bytes_of(db_);
  velto::test::LogCapture log;
  EXPECT_TRUE(task(values()).run_not_model());
  EXPECT_TRUE(stdfs::exists(out_ / text::to_path("Пояснительная_записка.docx")));
  // The second run finds the name taken and must choose "(1)" instead of overwriting the first
  // note.
  EXPECT_TRUE(task(values()).run_not_model());
  EXPECT_TRUE(stdfs::exists(out_ / text::to_path("Пояснительная_записка(1).docx")));
  EXPECT_TRUE(log.contains("Пояснительная записка сохранена: " + text::path_text(out_ / text::to_path("Пояснительная_записка(1).docx"))));
  EXPECT_EQ(bytes_of(db_), before);
  // Later reads of the other run go to its own database again.
  EXPECT_EQ(PATHS_WORK.path_db, dir_ / "other" / text::to_path("Данные.db"));
}

// Drawings made for the note's citations are recorded under the lock of the chosen database's run.
TEST_F(NoteFromStoredResults, DrawingsForCitationsAreMadeUnderTheChosenRunsLock) {
  sql::SaveOptions append;
  append.if_exists = sql::IfExists::Append;
  // An overload is needed for a drawing to be cited. The figures agree with each other: 700 of 600
  // is about 117 percent and 700 of 650 about 108.
  sql::save_to_sqlite(db_, "HIGH_I",
                      DataTable::from_rows({"rm_id", "comb_id", "action_id", "i_max", "i_dop_r", "i_zag", "i_dop_r_av",
                                            "i_zag_av", "s_key", "Контролируемые элементы"},
                                           {{Value{std::int64_t{1}}, Value{std::int64_t{1}}, Value{std::int64_t{1}}, Value{700.0},
                                             Value{600.0}, Value{117.0}, Value{650.0}, Value{108.0}, Value{std::string("1,2,0")},
                                             Value{std::string("ВЛ 1-2")}}}),
                      append);
  // The database is in calc, so two steps up from it is the temporary folder itself.
  const stdfs::path lock_file = db_.parent_path().parent_path() / std::string(RUN_LOCK_FILE_NAME);
  std::vector<std::string> sources;
  // Stays false when the callback is not called or finds no lock file, so either case fails the
  // test.
  bool held = false;
  // The callback refers to local variables of the test, so it has to be uninstalled before they go
  // out of scope.
  notes::install_situation_drawings([&](const notes::SituationDrawingsRequest& request) {
    sources.push_back(request.source);
    // A second open of the lock file cannot take it while the run holds it.
    if (!stdfs::exists(lock_file)) return;
    FileLock probe(lock_file);
    // The probe gets the lock only if nobody holds it, so a failed attempt is the expected result;
    // a successful one is released at once.
    held = !probe.try_lock();
    if (!held) probe.unlock();
  });
  EXPECT_TRUE(task(values()).run_not_model());
  // Read before uninstalling, to show that the run left the installed callback in place.
  const notes::EnsureSituationDrawings after = notes::installed_situation_drawings();
  notes::install_situation_drawings(nullptr);
  // Exactly one request, although the callback would record any number of them.
  EXPECT_EQ(sources, std::vector<std::string>{"ПЗ"});
  EXPECT_TRUE(held);
  // The lock belongs to the run only, so its file must be gone once the note is finished.
  EXPECT_FALSE(stdfs::exists(lock_file));
  EXPECT_TRUE(after);
}

TEST_F(NoteFromStoredResults, ConfigurationFromThePanelWithItsDefaultsWhenAbsent) {
  const auto config = task(values({{"REGION", "Тверская"}, {"SELECTION", "{season: зим}"}, {"PROJECT", "ПС Новая"}})).make_config();
  EXPECT_EQ(config->data_source, text::path_text(db_));
  // The panel gives only a folder; the file name is added by the task.
  EXPECT_EQ(config->output_path, text::path_text(out_ / text::to_path("Пояснительная_записка.docx")));
  // With neither grouping nor splitting asked for, the level is "all"; with both set, as further
  // below, it becomes "max_only_by_srs".
  EXPECT_EQ(config->detail_level, "all");
  EXPECT_EQ(config->region, "Тверская");
  EXPECT_EQ(config->selection, "{season: зим}");
  EXPECT_EQ(config->project, "ПС Новая");
  EXPECT_FALSE(config->include_disabled_elements);
  // From here on the keys are absent from the panel, so these are the defaults. The three
  // groupings and the drawings are on, the base-only mode is off.
  EXPECT_TRUE(config->group_by_temperature_conditions && config->merge_equivalent_srs && config->group_controlled_elements);
  EXPECT_TRUE(config->create_drawings);
  EXPECT_FALSE(config->only_base);
  EXPECT_TRUE(config->additional_files.empty());
  EXPECT_TRUE(config->data_panel_drawings.is_null());
  EXPECT_EQ(config->data_panel_bm.get("FROM_SIPR"), notes::Node(true));
  EXPECT_EQ(config->data_panel_bm.get("FROM_RM"), notes::Node(false));

  const auto grouped = task(values({{"GROUP_BY_CONTROLLED_ELEMENTS", true}, {"SPLIT_BY_SRS", true},
                                    {"add_disabled_elements", true}, {"MERGE_EQUIVALENT_SRS", false}}))
                           .make_config();
  EXPECT_EQ(grouped->detail_level, "max_only_by_srs");
  EXPECT_TRUE(grouped->include_disabled_elements);
  EXPECT_FALSE(grouped->merge_equivalent_srs);
  // An empty PROJECT is accepted, as the other tests show, but a missing one is an error and gets
  // no default.
  yaml::Node without = values();
  without.erase("PROJECT");
  EXPECT_THROW(task(without).make_config(), KeyError);
}

TEST_F(NoteFromStoredResults, RefusalsBeforeAnythingIsWritten) {
  // The file exists, so it is refused for its kind and not for being absent.
  velto::test::write_file(dir_ / text::to_path("таблица.xlsx"), "PK\x03\x04");
  struct Case {
    yaml::Node values;
    std::string message;
  };
  // A path of blanks counts as not given, just like an empty one.
  const std::vector<Case> cases = {
      {values({{"DATA_SOURCE", "  "}}), "Не указан путь к базе данных"},
      {values({{"OUTPUT_PATH", ""}}), "Не указан путь для сохранения"},
      {values({{"DATA_SOURCE", text::path_text(dir_ / text::to_path("таблица.xlsx"))}}),
       "Файл " + text::path_text(dir_ / text::to_path("таблица.xlsx")) + " не является базой данных SQLite"},
  };
  for (const Case& c : cases) {
    const std::string message = velto::test::error_of<Error>([&] { task(c.values).run_not_model(); });
    EXPECT_EQ(message, c.message);
  }
  // A panel without its COMBINATIONS key is refused as well, and this too happens before the
  // output folder is created.
  yaml::Node without = values();
  without.erase("COMBINATIONS");
  EXPECT_THROW(task(without).run_not_model(), KeyError);
  EXPECT_FALSE(stdfs::exists(out_));
}

// The stored model is of 2026, so the year 2030 leaves none. The error is both logged and passed
// on to the caller.
TEST_F(NoteFromStoredResults, ASelectionKeepingNoModelFailsWithoutAFile) {
  velto::test::LogCapture log;
  EXPECT_THROW(task(values({{"SELECTION", "{years: 2030}"}})).run_not_model(), notes::ValidationError);
  EXPECT_TRUE(log.contains("Ошибка при генерации пояснительной записки: После фильтрации по условиям выборки не осталось "
                           "моделей.",
                           "error"));
  EXPECT_FALSE(stdfs::exists(out_ / text::to_path("Пояснительная_записка.docx")));
  // The global path has to be put back on the way out through an exception too.
  EXPECT_EQ(PATHS_WORK.path_db, dir_ / "other" / text::to_path("Данные.db"));
}

// Files that are not the database of a run give no note: each is refused naming it, before anything is
// written.
TEST_F(NoteFromStoredResults, WhatIsNotARunsDatabaseIsRefusedNamingTheFile) {
  const stdfs::path empty = dir_ / text::to_path("пустой.db");
  velto::test::write_file(empty, "");
  // A readable SQLite database of other content, so the refusal must come from the missing tables
  // and name all three.
  const stdfs::path contacts = dir_ / text::to_path("контакты.db");
  sql::save_to_sqlite(contacts, "contacts", DataTable::from_rows({"name", "phone"}, {{Value{std::string("Иван")}, Value{std::string("+7")}}}));
  // Has the required tables but no rows in them, so it gets past the table check and is refused
  // for having no models.
  const stdfs::path no_models = dir_ / text::to_path("без моделей.db");
  for (const char* table : {"Models", "Combinations", "Actions"})
    sql::save_to_sqlite(no_models, table, DataTable::from_rows({"rm_id"}, {}));
  // A run database cut while it was written: its first pages only.
  const stdfs::path cut = dir_ / text::to_path("обрезанный.db");
  // The 2000 rows carry at least 80,000 bytes of text, so the database spans many pages and half
  // of it is clearly incomplete, while its beginning still looks like a database.
  sql::save_to_sqlite(db_, "HIGH_I", DataTable::from_rows({"rm_id", "Контролируемые элементы"},
                                                          std::vector<std::vector<Value>>(2000, {Value{std::int64_t{1}}, Value{std::string(40, 'x')}})),
                      [] { sql::SaveOptions o; o.if_exists = sql::IfExists::Append; return o; }());
  const std::string whole = bytes_of(db_);
  velto::test::write_file(cut, whole.substr(0, whole.size() / 2));
  struct Case {
    stdfs::path file;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {empty, "Файл " + text::path_text(empty) + " пуст: это не база данных расчета"},
           {contacts, "Файл " + text::path_text(contacts) + " не является базой данных расчета: в нем нет таблиц Models, Combinations, Actions"},
           {no_models, "В базе данных " + text::path_text(no_models) + " нет ни одной модели: таблица Models пуста"},
           {cut, "Файл " + text::path_text(cut) + " повреждён или записан не до конца и не читается как база данных: "}}) {
    const std::string message =
        velto::test::error_of<Error>([&] { task(values({{"DATA_SOURCE", text::path_text(c.file)}})).run_not_model(); });
    // Only the beginning is compared, because the message for the cut file goes on with details
    // after the colon.
    EXPECT_TRUE(message.starts_with(c.message)) << message;
  }
  EXPECT_FALSE(stdfs::exists(out_));
}

// A run that did not reach its end still gives its note, with a warning naming the database; a
// finished run gives none.
TEST_F(NoteFromStoredResults, ARunWithoutItsCompletedMarkIsReadWithAWarning) {
  // The collector is shared by the process, so messages left by earlier tests would spoil the
  // counts.
  CalcMessagesCollector::clear();
  velto::test::LogCapture log;
  EXPECT_TRUE(task(values()).run_not_model());
  EXPECT_TRUE(log.contains("Расчет базы данных " + text::path_text(db_) + " не отмечен как завершенный", "warning")) << log.text();
  // The warning goes to the collector as well as to the log, and only once per run.
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  CalcMessagesCollector::clear();
  // From here the database counts as finished; nothing else changes between the two runs, so the
  // missing warning is due to the mark alone.
  write_run_completed(db_, "calc");
  // A new capture, so the warning of the first run does not enter this check.
  velto::test::LogCapture finished;
  EXPECT_TRUE(task(values()).run_not_model());
  EXPECT_FALSE(finished.contains("не отмечен как завершенный"));
  EXPECT_EQ(CalcMessagesCollector::count(), 0u);
}

TEST_F(NoteFromStoredResults, AStopBeforeTheGenerationWritesNothing) {
  // Flags for a handshake between the test and its worker; they are atomic because both threads
  // use them without a lock.
  std::atomic<bool> started{false}, go{false}, returned{false};
  velto::test::LogCapture log;
  // The worker reports that it runs and then waits for go. The stop is requested in between, so it
  // is already pending when run_not_model begins and the outcome does not depend on timing.
  StoppableThread worker(
      [&] {
        started = true;
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        returned = task(values()).run_not_model();
      },
      "NoteWorker");
  worker.start();
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  worker.stop();
  go = true;
  // Waits at most 30 seconds, so a task that ignored the stop and hung would fail here instead of
  // blocking the tests.
  ASSERT_TRUE(worker.wait_for_completion(30.0));
  EXPECT_FALSE(worker.has_exception());
  // A stop by the user is not a failure: the task answers true and throws nothing, and only the
  // log tells that no note was made.
  EXPECT_TRUE(returned);
  EXPECT_TRUE(log.contains("Генерация ПЗ отменена пользователем"));
  EXPECT_FALSE(stdfs::exists(out_));
}

}  // namespace
}  // namespace velto
