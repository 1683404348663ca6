// Stored situations replayed on a fresh copy of the model: the example workbook is calculated on the
// sample model with the situation rows stored, then each situation is rebuilt from its rows.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/with_disable/srs_replay/combination_builder.h"
#include "domain/with_disable/srs_replay/srs_model_loader.h"
#include "domain/with_disable/contingency_parts.h"
#include "domain/with_disable/make_disable.h"
#include "domain/with_disable/violations/breach.h"
#include "domain/with_disable/violations/base_violation.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/table_DB/srs_changes_collector.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "../../with_disable/loop_doubles.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace velto::contingency {
namespace {

using Situation = std::pair<std::int64_t, std::int64_t>;  // comb_id, action_id

// What the calculation saw of each situation: the elements off and the current of each overloaded branch.
struct SeenByLoader {
  std::set<std::string> off;
  // Keyed by the branch's s_key, with the i_max of its HIGH_I row as the value.
  std::map<std::string, double> overloaded;
};

// Plugged into the calculation as its options, it notes the model's state at the moment a regime
// is controlled, which is what the replay is later compared with.
class RecordingLoaderOptions final : public IChildOptions {
 public:
  explicit RecordingLoaderOptions(const ContingencyModel& model) : model_(model) {}
  void all_for_control(bool, const Breach& breach, const InfoRow&) override {
    // The entry is created before violations are looked at, so a situation without overloads is
    // replayed too. It is kept per comb_id: another call for the same combination replaces the set
    // of elements off and merges its currents into the same map.
    SeenByLoader& seen = seen_[CounterID::get_id("comb_id")];
    seen.off = test::elements_off(model_);
    const auto found = std::find_if(breach.violations().begin(), breach.violations().end(),
                                    [](const auto& item) { return item.first == "HIGH_I"; });
    // HIGH_I may be missing from the list, be marked as not existing or carry no frame. In each
    // case the elements off are already recorded and the currents stay empty.
    if (found == breach.violations().end() || !found->second->exist || !found->second->violation) return;
    const DataTable& frame = *found->second->violation;
    for (std::size_t r = 0; r < frame.row_count(); ++r)
      seen.overloaded[as_text(frame.at(r, ColumnKey(std::string("s_key"))))] =
          as_double(frame.at(r, ColumnKey(std::string("i_max"))));
  }
  void for_action(const Breach&) override {}

  std::map<std::int64_t, SeenByLoader> seen_;

 private:
  ContingencyModel model_;
};

class Replay : public ::testing::Test {
 protected:
  // Much of what is set here is shared by the whole process: templates, database path, change
  // collector, user settings and counters. TearDown puts back those that could disturb other
  // tests.
  void SetUp() override {
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    work_database::set_path_source([path = db_] { return path; });
    SRSChangesCollector::clear();
    // The replay is built from the stored changes, so they have to be collected while the workbook
    // is calculated.
    SRSChangesCollector::enable_saving(true);
    Breach::set_settings_from_user();
    // The side files are looked up through a run's model source, which these tests do not set up.
    same_name_files_ = USER.common.load_same_name_files;
    USER.common.load_same_name_files = false;
    CounterID::init({"rm_id", "comb_id", "action_id"});
    // The same id is written to the Models row in calculate() and passed to SRSModelLoader, so the
    // three must agree.
    CounterID::set_id("rm_id", 1);
    // A copy is used because the Refusals test deletes the model file.
    model_path_ = rastr::test::copy_sample(dir_.path(), {".rg2"});
    rm_ = std::make_unique<rastr::RastrModelGostCalc>(model_path_);
    rm_->fl.load();
    rm_->calc_dtn(rastr::temperature_value(rm_->temperature));
    // Low permissible currents, so that situations overload branches.
    for (const char* column : {"i_dop_r", "i_dop_r_av"}) (*rm_->tb)("vetv").set_value_by_sel("", column, Value{60.0});
    (*rm_->tb)("vetv").set_value_by_sel("", "all_control", Value{true});
    // Saved after the limits and control marks are set, so the saved tables include them. The
    // fixture does not write these edits to the model file, which is why the replay compares
    // currents and not overloads.
    rm_->dt.save_date_tables();
    rm_->dt_recovery.save_date_tables();
    model_ = std::make_unique<ContingencyModel>(*rm_);
    // Keyed by the number of the automation scheme. The first list holds the names and the second
    // the changes, matched by position, so both must have the same length.
    pa_.records["1"] = {{"ОН ПС Северная 110", "-"}, {"[11: pn=80]", "[16: pn=200]"}};
    pa_.records["2"] = {{"Деление на ПС Центральная 110"}, {"[14,15,1: sta=1]"}};
  }
  void TearDown() override {
    // Restores the value found in SetUp and not a fixed default, since the setting belongs to the
    // whole process.
    USER.common.load_same_name_files = same_name_files_;
    SRSChangesCollector::clear();
    SRSChangesCollector::enable_saving(false);
    work_database::set_path_source(nullptr);
    rastr::RastrFile::patterns.reset();
  }

  // The example workbook calculated on the model with its situations stored.
  RecordingLoaderOptions calculate() {
    // The parts report into this very object, so it must exist before them, and it carries the
    // records out when returned.
    RecordingLoaderOptions options(*model_);
    ContingencyParts parts(options);
    yaml::Node panel = yaml::Node::mapping();
    panel.set("PATH_XL", text::path_text(velto::test::source_root() / "help" / text::to_path("Пример УР.xlsx")));
    panel.set("SHEETS", "*");
    disable_class().at("Отключаемые элементы: excel")(*model_, "calc", info_, &pa_, parts)->execute(panel);
    // The loader is given only an rm_id and finds the model file through the folder and file name
    // of this row.
    info_.add("Models", {{"rm_id", std::int64_t{1}},
                         {"Папка", text::path_text(model_path_.parent_path())},
                         {"Имя файла c расширением", text::path_text(model_path_.filename())}});
    info_.save_to_sql();
    // Information rows and element changes are written by separate calls. Both have to reach the
    // database before a loader reads it.
    SRSChangesCollector::flush();
    return options;
  }

  bool same_name_files_ = false;
  velto::test::TempDir dir_;
  // Members are initialised in the order of declaration: db_ needs dir_, and info_ at the end
  // needs db_. Likewise model_ is built from *rm_ and, being declared after it, is destroyed
  // first.
  std::filesystem::path db_ = dir_ / "Данные.db";
  std::filesystem::path model_path_;
  std::unique_ptr<rastr::RastrModelGostCalc> rm_;
  std::unique_ptr<ContingencyModel> model_;
  test::MapAutomation pa_;
  SaveInfo info_{db_};
};

TEST_F(Replay, ReplayedSituationsSwitchTheStoredElementsAndGiveTheStoredCurrents) {
  const RecordingLoaderOptions calculated = calculate();
  // Without stored changes no situation would have anything to rebuild, so the test stops here
  // instead of going on to compare nothing.
  ASSERT_GT(sql::get_table_dimensions(db_, "SRS_Changes").first, 0u);
  std::size_t replayed = 0, currents = 0;
  for (const auto& [comb_id, seen] : calculated.seen_) {
    CounterID::set_id("comb_id", comb_id);
    // A new loader for each situation reads the model from its file again, so switching done for
    // one combination cannot leak into the next.
    SRSModelLoader loader(1);
    rastr::RastrModelGostCalc& rm = loader.load_and_apply_srs(comb_id, 1, USER.calc.avr);
    // No combination means that no changes were stored, as for the normal scheme. The calculation
    // must then have seen every element on.
    if (!loader.combination()) {
      EXPECT_TRUE(seen.off.empty()) << comb_id;
      continue;
    }
    ++replayed;
    const ContingencyModel replayed_model(rm);
    EXPECT_EQ(test::elements_off(replayed_model), seen.off) << comb_id;
    for (const auto& [s_key, i_max] : seen.overloaded) {
      // Turns the stored key into a selection: "1,2,0" becomes ip=1&iq=2&np=0, and a key of two
      // parts gets np=0.
      const auto parts = text::split(s_key, ",");
      ASSERT_GE(parts.size(), 2u);
      const std::string selection =
          "ip=" + parts[0] + "&iq=" + parts[1] + "&np=" + (parts.size() > 2 ? parts[2] : std::string("0"));
      // The violation rows keep whole amperes, and the replay's regime starts from the file's state,
      // not from the previous situation's.
      EXPECT_NEAR(as_double((*rm.tb)("vetv").get_value_column_by_sel("i_max", selection)), i_max, 1.0)
          << comb_id << " " << s_key;
      ++currents;
    }
  }
  // The loop skips situations without a combination and may meet no overloads, so these totals
  // make sure that enough was really compared.
  EXPECT_GE(replayed, 5u);
  EXPECT_GT(currents, 0u);
}

TEST_F(Replay, Refusals) {
  calculate();
  EXPECT_EQ(velto::test::error_of<ValueError>([] { SRSModelLoader(42).load_rm(); }), "РМ с rm_id=42 не найдена в БД");
  // The order of calls is enforced: changes can be applied only after load_rm(), whatever the
  // combination.
  EXPECT_EQ(velto::test::error_of<RuntimeError>([] { SRSModelLoader(1).apply_srs(2); }),
            "РМ не загружена. Сначала вызовите load_rm()");
  // A stored path is only ever opened as a model file.
  velto::test::write_file(dir_ / "notes.txt", "x");
  // The file exists and the row is complete, so the refusal below can come only from the
  // extension.
  info_.add("Models", {{"rm_id", std::int64_t{2}}, {"Папка", text::path_text(dir_.path())}, {"Имя файла c расширением", "notes.txt"}});
  info_.save_to_sql();
  EXPECT_EQ(velto::test::error_of<ValueError>([] { SRSModelLoader(2).load_rm(); }),
            "Путь к файлу РМ не указывает на файл .rg2: " + text::path_text(dir_ / "notes.txt"));
  // The normal scheme: nothing changed, no combination.
  SRSModelLoader loader(1);
  loader.load_rm();
  // Combination 99 has no stored changes. That is a valid answer, null, and not an error.
  EXPECT_EQ(loader.apply_srs(99), nullptr);
  // Done last, because the loader above needs the file. The Models row is still there, so a
  // missing file is told apart from an unknown rm_id by the type of the error.
  std::filesystem::remove(model_path_);
  EXPECT_EQ(velto::test::error_of<FileNotFoundError>([] { SRSModelLoader(1).load_rm(); }),
            "Файл РМ не найден: " + text::path_text(model_path_));
}

TEST(CombinationBuilderRoles, StoredTextsAndUnknownRows) {
  struct Case {
    const char* text;
    std::optional<KeyNameElementComb> role;
  };
  // Roles are accepted as Cyrillic codes, Latin codes and full words. The match is exact: "Ремонт
  // 2" is known, while "Р 2" with a space is not, and unknown or empty text gives no role instead
  // of an error.
  for (const Case& c : std::vector<Case>{{"О", KeyNameElementComb::DISABLE},
                                         {"D", KeyNameElementComb::DISABLE},
                                         {"Отключение", KeyNameElementComb::DISABLE},
                                         {"Р", KeyNameElementComb::REPAIR},
                                         {"R2", KeyNameElementComb::REPAIR2},
                                         {"Ремонт 2", KeyNameElementComb::REPAIR2},
                                         {"Р 2", std::nullopt},
                                         {"", std::nullopt}})
    EXPECT_EQ(CombinationBuilder::role_from_text(c.text), c.role) << c.text;

  // This test has no fixture, so it sets up the counters itself.
  CounterID::init({"rm_id", "comb_id", "action_id"});
  // Three rows lead to one element. The role "X" is unknown and its row is dropped, and the first
  // and third rows both name a disabled element, a role with a single place. The third row is the
  // one found there, and the text that is not JSON in the first row does not make the build fail.
  const DataTable rows = DataTable::from_rows(
      {"rm_id", "comb_id", "action_id", "Роль элемента", "Таблица", "Ключ", "Индекс", "Наименование элемента",
       "Описание действий"},
      {{std::int64_t{1}, std::int64_t{2}, std::int64_t{1}, "D", "vetv", "1,2,0", std::int64_t{4}, "ВЛ 1", "не JSON"},
       {std::int64_t{1}, std::int64_t{2}, std::int64_t{1}, "X", "vetv", "2,3,0", std::int64_t{5}, "ВЛ 2", Value{}},
       {std::int64_t{1}, std::int64_t{2}, std::int64_t{1}, "АО", "vetv", "3,4,0", std::int64_t{6}, "ВЛ 3",
        "[\"[Деление]\"]"}});
  const auto combination = CombinationBuilder::build_from_dataframe(rows, "О");
  ASSERT_EQ(combination->size(), 1u);
  const auto& element = combination->commutator()[KeyNameElementComb::DISABLE];
  EXPECT_EQ(element.s_key(), "3,4,0");
  EXPECT_EQ(element.index(), 6);
  // The description is stored as a JSON array of strings. Only the outer array is unpacked, so the
  // brackets inside the string remain part of the action.
  EXPECT_EQ(element.description_actions(), (std::vector<std::string>{"[Деление]"}));
}

}  // namespace
}  // namespace velto::contingency
