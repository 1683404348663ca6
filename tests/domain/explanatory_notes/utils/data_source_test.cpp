// The note's data source over a chosen work database: the run's path is repointed for its life
// only, violations are read for the selected models, and the condition and element lists.

#include "domain/explanatory_notes/utils/data_source.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/exceptions.h"
#include "domain/explanatory_notes/utils/model_filter.h"
#include "domain/explanatory_notes/utils/note_db_fixture.h"
#include "support/error_of.h"
#include "support/log_capture.h"

namespace velto::notes {
namespace {

Value i(std::int64_t v) { return Value{v}; }
Value t(const char* v) { return Value{std::string(v)}; }

// Stores two situations with one HIGH_I row each, (rm_id 1, comb_id 1) and (3, 2), so models 2 and
// 4 have no violations. Disabled_Elements holds duplicates across models, unsorted names and one
// row whose dname is null; the list tests depend on each of these.
class NoteDataSource : public velto::test::NoteDbTest {
 protected:
  void SetUp() override {
    add_models();
    append("Combinations", DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС"},
                                                {{i(1), i(1), t("О"), t("Откл. ВЛ 1")}, {i(3), i(2), t("НР"), t("НР")}}));
    append("Actions", DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС", "last_action"},
                                           {{i(1), i(1), i(1), t("1.1.1"), i(0)}, {i(3), i(2), i(1), t("3.2.1"), i(0)}}));
    append("HIGH_I", DataTable::from_rows({"rm_id", "comb_id", "action_id", "i_max", "s_key"},
                                          {{i(1), i(1), i(1), Value{500.0}, t("1,2,0")},
                                           {i(3), i(2), i(1), Value{450.0}, t("2,3,0")}}));
    append("Disabled_Elements", DataTable::from_rows({"rm_id", "s_key", "dname"},
                                                     {{i(1), t("1"), t("ВЛ Б")}, {i(1), t("2"), t("ВЛ А")},
                                                      {i(2), t("3"), t("ВЛ В")}, {i(3), t("4"), t("ВЛ А")},
                                                      {i(3), t("5"), Value{}}}));
  }
};

// disconnect() puts back the path that was set when the source was built, after which the
// destructor leaves the path alone. The second block shows the other route: without disconnect()
// the destructor restores the path, and to the value found at construction (other.db), not to
// run_db.
TEST_F(NoteDataSource, PointsTheRunAtItsDatabaseUntilDisconnected) {
  {
    DataOverloadUR source(text::path_text(db));
    EXPECT_EQ(PATHS_WORK.path_db, db);
    source.disconnect();
    EXPECT_EQ(PATHS_WORK.path_db, run_db);
    PATHS_WORK.path_db = dir / "other.db";  // a later change is not undone by the destructor
  }
  EXPECT_EQ(PATHS_WORK.path_db, dir / "other.db");
  {
    DataOverloadUR source(text::path_text(db));
  }
  EXPECT_EQ(PATHS_WORK.path_db, dir / "other.db");
}

TEST_F(NoteDataSource, RefusesWhatIsNoDatabase) {
  // The file exists and is not empty, but it begins with a ZIP signature instead of the SQLite
  // header, so it is told apart from a missing file, which has its own message below.
  velto::test::write_file(dir / "записка.docx", "PK\x03\x04 not a database");
  EXPECT_EQ(velto::test::error_of<DataSourceError>([&] { DataOverloadUR(text::path_text(dir / "записка.docx")); }),
            "Файл " + text::path_text(dir / "записка.docx") + " не является базой данных SQLite");
  EXPECT_EQ(velto::test::error_of<DataSourceError>([&] { DataOverloadUR(text::path_text(dir / "нет.db")); }),
            "Файл базы данных не найден: " + text::path_text(dir / "нет.db"));
  // Both refusals must leave the run's path as it was: a constructor that throws gets no
  // destructor call to restore it.
  EXPECT_EQ(PATHS_WORK.path_db, run_db);
  // An empty file is an empty database.
  velto::test::write_file(dir / "пусто.db", "");
  EXPECT_NO_THROW(DataOverloadUR(text::path_text(dir / "пусто.db")));
}

TEST_F(NoteDataSource, LoadsTheViolationsOfTheSelectedModels) {
  DataOverloadUR source(text::path_text(db));
  // LOW_U has no table in this database. Asking for it does not make the load fail; it only gives
  // an info object that tests false.
  ASSERT_TRUE(source.load_data({KeysBreach::HIGH_I, KeysBreach::LOW_U}));
  EXPECT_EQ(source.usage_keys_comb_id, (std::set<breach_in_rm::CombKey>{{1, 1}, {3, 2}}));
  // Of the four stored models only 1 and 3 have violations, and only these two are kept.
  EXPECT_EQ(source.mg_info->manager_models.size(), 2u);
  EXPECT_EQ(source.get_years(), "на этап 2026 года");
  ASSERT_EQ(source.dict_name_breach__mg_info.size(), 2u);
  EXPECT_EQ(source.dict_name_breach__mg_info[0].first, KeysBreach::HIGH_I);
  EXPECT_TRUE(source.info_for(KeysBreach::HIGH_I)->manager_combinations);
  // The pointer is set but its object is false, since LOW_U was requested and nothing was found.
  // For HIGH_U, which was not requested, the pointer itself is null. Callers have to check the
  // pointer before the object.
  EXPECT_FALSE(*source.info_for(KeysBreach::LOW_U));
  EXPECT_EQ(source.info_for(KeysBreach::HIGH_U), nullptr);

  // Summer maxima only: model 3.
  DataOverloadUR summer(text::path_text(db));
  // The sources in this test are alive together and each saves the path it found. They are
  // destroyed in reverse order, so the path unwinds back to run_db.
  ASSERT_TRUE(summer.load_data({KeysBreach::HIGH_I}, "{season: лет & max_min: макс}"));
  EXPECT_EQ(summer.usage_keys_comb_id, (std::set<breach_in_rm::CombKey>{{3, 2}}));
  // Only the elements of model 3, distinct, in code order.
  EXPECT_EQ(summer.get_disabled_elements_list(), std::vector<std::string>{"ВЛ А"});
  // The regime-balance pairs cover every stored model, whatever the selection.
  EXPECT_EQ(DataOverloadUR::get_list_rbu_temperature(),
            (std::vector<std::pair<std::int64_t, double>>{{3, -32.0}, {6, 25.0}}));

  velto::test::LogCapture log;
  DataOverloadUR none(text::path_text(db));
  // A selection that matches no model makes load_data return false and leaves mg_info null, unlike
  // a database without violations, where the load succeeds.
  EXPECT_FALSE(none.load_data({KeysBreach::HIGH_I}, "{years: 2030}"));
  EXPECT_TRUE(log.contains("После фильтрации по условиям выборки не осталось моделей", "warning"));
  EXPECT_FALSE(none.mg_info);
}

// The current table stores every loaded element: the note holds in memory only the rows over the
// limit of their situation's type, while every situation with stored rows stays the note's.
TEST_F(NoteDataSource, HoldsOnlyTheLoadingsOverTheLimitOfTheirSchemeType) {
  append("HIGH_I", DataTable::from_rows({"rm_id", "comb_id", "action_id", "i_max", "s_key", "i_zag", "i_zag_av"},
                                        {{i(1), i(1), i(1), Value{700.0}, t("5,6,0"), Value{117.0}, Value{98.0}},
                                         {i(3), i(2), i(1), Value{650.0}, t("6,7,0"), Value{104.0}, Value{90.0}}}));
  DataOverloadUR source(text::path_text(db));
  ASSERT_TRUE(source.load_data({KeysBreach::HIGH_I}));
  // The keys come from the stored rows, not from the held ones: (1, 1) stays although no current
  // row of it is in memory.
  EXPECT_EQ(source.usage_keys_comb_id, (std::set<breach_in_rm::CombKey>{{1, 1}, {3, 2}}));
  const auto& currents = source.mg_all_breath->manager_i;
  EXPECT_TRUE(currents.get_meta_by_ids(1, 1, 1).empty());
  const auto normal = currents.get_meta_by_ids(3, 2, 1);
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_EQ(normal[0].first, "6,7,0");
  EXPECT_TRUE(source.info_for(KeysBreach::HIGH_I)->manager_combinations);
}

TEST_F(NoteDataSource, DisabledElementsFallBackToTheWholeTable) {
  velto::test::LogCapture log;
  // Without load_data the set of used combinations is empty, and the whole table is used: five
  // rows give three names, sorted, without the repeated "ВЛ А" and the null.
  DataOverloadUR source(text::path_text(db));
  // Nothing loaded: every element.
  EXPECT_EQ(source.get_disabled_elements_list(), (std::vector<std::string>{"ВЛ А", "ВЛ Б", "ВЛ В"}));
  EXPECT_TRUE(log.contains("используются все отключаемые элементы"));
  // Violations only in a model without elements.
  source.usage_keys_comb_id = {{4, 1}};
  EXPECT_EQ(source.get_disabled_elements_list().size(), 3u);
  EXPECT_TRUE(log.contains("В Disabled_Elements нет строк с rm_id из расчёта. rm_id из комбинаций: [4], rm_id в "
                           "таблице: [1, 2, 3]. Используются все отключаемые элементы из таблицы.",
                           "warning"));
}

TEST_F(NoteDataSource, AnEmptyDatabaseGivesEmptyLists) {
  const auto empty = dir / "пустая.db";
  velto::test::write_file(empty, "");
  DataOverloadUR source(text::path_text(empty));
  // Nothing to read is not a failure: with no selection given, the load succeeds even when the
  // database has no tables.
  ASSERT_TRUE(source.load_data({KeysBreach::HIGH_I}));
  EXPECT_TRUE(source.usage_keys_comb_id.empty());
  // Here mg_info is set and its object is false. After a selection that leaves no models, the
  // pointer itself is null.
  EXPECT_FALSE(*source.mg_info);
  EXPECT_EQ(source.get_years(), "");
  EXPECT_TRUE(source.get_disabled_elements_list().empty());
  EXPECT_TRUE(DataOverloadUR::get_list_rbu_temperature().empty());
}

// Sets the run path directly, because the filter is called without a data source that would
// repoint it. The base class destructor restores the saved path after each test.
class NoteModelFilter : public velto::test::NoteDbTest {
 protected:
  void SetUp() override {
    add_models();
    PATHS_WORK.path_db = db;
  }
};

// nullopt means that no filter applies, while an empty set means that no model passed, so callers
// must not treat them alike. Tests inside braces joined by & must all hold; separate lines are
// alternatives. For example, winter maximum or summer minimum keeps models 1 and 4. If every row
// is a comment or is left out, all four models are kept.
TEST_F(NoteModelFilter, SelectionsByFileName) {
  struct Case {
    const char* selection;
    std::optional<std::set<std::int64_t>> kept;
  };
  const std::vector<Case> cases = {
      {"  ", std::nullopt},
      {"# только комментарий", std::set<std::int64_t>{1, 2, 3, 4}},
      {"{season: зим}", std::set<std::int64_t>{1, 2}},
      {"{season: зим & max_min: макс}\n{season: лет & max_min: мин}  # два условия", std::set<std::int64_t>{1, 4}},
      {"{years: 2030}", std::set<std::int64_t>{}},
      // A row that needs the model's data is left out; the file is never opened.
      {"{1: index > -1}\n{season: лет}", std::set<std::int64_t>{3, 4}},
      {"{ny=1: vras > 125}", std::set<std::int64_t>{1, 2, 3, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(ModelFilter::filter_by_selection(c.selection), c.kept) << c.selection;
}

TEST_F(NoteModelFilter, WarnsOfIgnoredRowsAndNamesTheFileOfAFailedTest) {
  velto::test::LogCapture log;
  // The only row needs model data and is ignored, so all models pass; the result is discarded
  // because only the log matters here.
  ModelFilter::filter_by_selection("{1: index > -1}");
  EXPECT_TRUE(log.contains("Условия выборки содержат проверки, требующие загрузки РМ. Такие условия будут игнорироваться.",
                           "warning"));
  EXPECT_TRUE(log.contains("Отфильтровано моделей: 4 из 4"));
  // The dangling & makes the test fail on the first model. rfind with position 0 compares only the
  // start of the message, so the parser's own wording after the file name is left open.
  const std::string message = velto::test::error_of<ValueError>([] { ModelFilter::filter_by_selection("{season: зим &}"); });
  EXPECT_EQ(message.rfind("Ошибка при проверке условий для файла 2026 зим макс.rg2: ", 0), 0u) << message;
}

}  // namespace
}  // namespace velto::notes
