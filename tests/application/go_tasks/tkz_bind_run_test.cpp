// "Оборудование: добавить ссылки на РМ" in tkz runs through the pool over three copies of the sample
// .rst: the bound workbook beside the source, locally and with the AI helper played by a local HTTPS
// server (127.0.0.1 only).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/data/excel_read.h"
#include "core/data/excel_write.h"
#include "core/fs/file_io.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/tkz/arm/arm_numbers.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "infrastructure/ai_proxy/credentials.h"
#include "infrastructure/config/app_info.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/http/https_session.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_table.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "infrastructure/rastr/model_fixture.h"
#include "support/local_https_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/local_tls.h"
#include "support/regime/network_workspace.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using nlohmann::json;
using Bound = std::pair<std::int64_t, std::string>;

// This name includes the extension, and the year in it is replaced to make the three models.
const std::string kSample = "Зимний максимум 2026 (минус 25°C).rst";
// The name of the result: the source's stem, two spaces and the suffix. The double space is part
// of the name and must be kept.
const std::string kBound = "Оборудование  привязка к РМ.xlsx";

// Three equal models under different years, an equipment workbook beside their folder and a local
// server in the helper's place.
class EquipmentBindRun : public test::RunTest {
 protected:
  void SetUp() override {
    ModuleRegistry::register_defaults();
    // The environment variables are set by the fixture's members, which are constructed before
    // SetUp, so the configuration built here already sees the local server.
    build_process_config();  // the AI address comes from the environment
    stdfs::create_directories(models_dir());
    const auto sample = test::source_root() / "help" / "test_rm" / text::to_path(kSample);
    for (const char* year : {"2026", "2030", "2035"}) {
      std::string name = kSample;
      // Replaces the four characters of the year, giving names for 2026, 2030 and 2035. The
      // content stays the same, so every model has the same nodes.
      name.replace(name.find("2026"), 4, year);
      stdfs::copy_file(sample, models_dir() / text::to_path(name));
    }
    write_workbook();
  }

  // Each row is a separate binding case. "ПС Степная" has no voltage of its own, "ПС Южная"
  // already has node 12, "Заводская" is limited to district 1, and "ПС Заречная" is at 220 kV. A
  // ny of 0 counts as not bound.
  void write_workbook() {
    // The type matters: v keeps a number as a number, while t makes a text cell.
    const auto v = [](auto x) { return Value{x}; };
    const auto t = [](const char* x) { return Value{std::string(x)}; };
    const DataTable breakers = DataTable::from_rows(
        {"name", "Uном., кВ", "Тип оборудования", "Наименование присоединения", "ny", "na"},
        {{t("Лесная"), v(std::int64_t{110}), t(""), t(""), v(std::int64_t{0}), Value()},
         {t("Городская ПС"), v(std::int64_t{110}), t(""), t(""), v(std::int64_t{0}), Value()},
         {t("ПС Степная"), Value(), t("ВГТ-110"), t("ВЛ 110 кВ Степная"), Value(), Value()},
         {t("ПС Южная"), v(std::int64_t{110}), t(""), t(""), v(std::int64_t{12}), Value()},
         {t("Заводская"), v(std::int64_t{110}), t(""), t(""), v(std::int64_t{0}), t("1")},
         {t("ПС Заречная"), v(std::int64_t{220}), t(""), t(""), v(std::int64_t{0}), Value()}});
    // Without an index column, so the sheet starts with "name".
    df_in_excel({{"Выключатели", &breakers}}, workbook(), {.index = false});
  }

  // The workbook lies beside the models folder and not in it, so it is not among the files the run
  // takes as models.
  stdfs::path workbook() const { return models_dir().parent_path() / text::to_path("Оборудование.xlsx"); }

  // The two values of ai_helper give otherwise equal runs, so a difference in the bound nodes is
  // due to the helper.
  TaskAll task(bool ai_helper) const {
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rst", test::rastr_template("rst"));
    settings["common"].set("load_same_name_files", false);
    settings["general"].set("max_processors", 2);
    yaml::Node panels = yaml::Node::mapping();
    panels.set("0 Оборудование: добавить ссылки на РМ",
               yaml::Node::mapping({{"PATH_XL", text::path_text(workbook())},
                                    {"SHEETS", "*"},
                                    {"PATH_XL_SAVE", ""},
                                    {"AI_HELPER", ai_helper},
                                    {"NODE_SELECTION", ""}}));
    return TaskService::create("tkz", source().to_yaml(), panels, settings);
  }

  // Bound node and node name by equipment name. The names must be unique, as a repeated one would
  // overwrite the earlier row. An empty ny reads as -1, which keeps it apart from a written 0.
  static std::map<std::string, std::pair<std::int64_t, std::string>> bound_rows(const stdfs::path& path) {
    std::map<std::string, std::pair<std::int64_t, std::string>> out;
    const DataTable table = read_excel_sheet(path, "Выключатели");
    for (const auto& row : table) {
      const Value ny = row[ColumnKey("ny")];
      out[as_text(row[ColumnKey("name")])] = {as_text(ny).empty() ? -1 : as_int(ny), as_text(row[ColumnKey("Название узла в РМ")])};
    }
    return out;
  }

  // The AI helper: for each item line "i=K; name; …" of the prompt an answer chosen by the name.
  test::HttpReply ai_proxy(const test::HttpExchange& exchange) {
    const json request = json::parse(exchange.body, nullptr, false);
    {
      // The lock covers only the shared list; the answer below is built from this request alone.
      const std::lock_guard lock(mutex_);
      prompts_.push_back(request.value("prompt", ""));
    }
    json answer = json::array();
    for (const std::string& line : text::split_lines(request.value("prompt", ""))) {
      // Other lines of the prompt, such as the list of nodes, are not items and get no answer.
      if (line.rfind("i=", 0) != 0) continue;
      // stoi stops at the first character that is not a digit, so "i=3; Лесная" gives 3. The
      // answer must carry the same number to be matched to its item.
      const int i = std::stoi(line.substr(2));
      // A score of 50 and, on the next line, one of 49 lie on the two sides of the acceptance
      // limit.
      if (line.find("Лесная") != std::string::npos) answer.push_back({{"i", i}, {"ny", 13}, {"s", 50}});
      if (line.find("Городская") != std::string::npos) answer.push_back({{"i", i}, {"ny", 16}, {"s", 49}});
      // The node number is sent as text here, since a helper may return either form.
      if (line.find("Степная") != std::string::npos) answer.push_back({{"i", i}, {"ny", "18"}, {"s", 90}});
      // The score is high, but node 16 is not in the district this item asks for, so the score
      // alone must not decide.
      if (line.find("Заводская") != std::string::npos) answer.push_back({{"i", i}, {"ny", 16}, {"s", 95}});
    }
    // The list is wrapped in a code fence, as chat models often do, so the reader has to unwrap it
    // before parsing.
    const std::string content = "```json\n" + answer.dump() + "\n```";
    return {200, json{{"success", true}, {"content", content}, {"model", "m1"}}.dump()};
  }

  // The order of these members matters. The server's callback uses the mutex and the list, so they
  // are created before it and destroyed after it.
  std::mutex mutex_;
  std::vector<std::string> prompts_;
  test::TempDir ca_{"velto-bind-ai-ca"};
  // The server needs the certificate folder above, and the variables below take their values from
  // the started server.
  test::LocalHttpsServer ai_server_{ca_.path(), [this](const test::HttpExchange& e) { return ai_proxy(e); }};
  // Makes the client accept the local server's certificate. Being declared after the server, the
  // variables are undone before it stops.
  test::ScopedEnv trust_{http::CA_BUNDLE_ENV, ai_server_.ca_file().string()};
  test::ScopedEnv ai_url_{AI_PROXY_URL_ENV, ai_server_.base_url()};
  test::ScopedEnv client_id_{AI_PROXY_CLIENT_ID_ENV, std::string("test-client")};
  // The exact text of the key is searched for in the log later, so the two places must stay the
  // same.
  test::ScopedEnv api_key_{AI_PROXY_API_KEY_ENV, std::string("secret-test-key")};
};

TEST_F(EquipmentBindRun, LocalBindingWritesOneWorkbookBesideTheSourceAndLeavesItAlone) {
  // The whole file is compared later, byte for byte, so even a rewrite with equal cells could be
  // noticed.
  const std::string source_bytes = fs::read_file_bytes(workbook());
  // With the helper off, the nodes come from the local search alone, and the server must receive
  // no prompt.
  const CalculationResult result = CalculationService::execute("tkz", task(false));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;

  const stdfs::path bound = workbook().parent_path() / text::to_path(kBound);
  ASSERT_TRUE(stdfs::exists(bound));
  EXPECT_FALSE(stdfs::exists(workbook().parent_path() / text::to_path("Оборудование  привязка к РМ(1).xlsx")))
      << "only the first model binds";
  EXPECT_EQ(fs::read_file_bytes(workbook()), source_bytes);
  EXPECT_TRUE(prompts_.empty());

  const auto rows = bound_rows(bound);
  // 12 is the local result for this name. The helper test answers 13 for it, so the two sources
  // can be told apart.
  EXPECT_EQ(rows.at("Лесная"), Bound(12, "ПС Лесная 110"));
  EXPECT_EQ(rows.at("Городская ПС").first, 15);
  EXPECT_EQ(rows.at("ПС Степная").first, 18) << "the voltage from the type and connection";
  EXPECT_EQ(rows.at("ПС Южная"), Bound(12, "")) << "a given node stays";
  EXPECT_EQ(rows.at("ПС Заречная").first, 8);
  const DataTable table = read_excel_sheet(bound, "Выключатели");
  // The result columns stand ahead of the source's own, counted from 0. "na", the sixth column of
  // the source, moves to third place.
  EXPECT_EQ(table.key(0).text(), "Название узла в РМ");
  EXPECT_EQ(table.key(1).text(), "Точность");
  EXPECT_EQ(table.key(2).text(), "na");
  EXPECT_EQ(table.key(3).text(), "Статус");
  // Row 0 is "Лесная", the first row written; its accuracy must be at least 70.
  EXPECT_GE(as_int(table.at(0, ColumnKey("Точность"))), 70);

  // A repeated run must not overwrite the earlier result; it takes the next free name, with (1).
  const CalculationResult again = CalculationService::execute("tkz", task(false));
  ASSERT_TRUE(again.success) << again.message;
  EXPECT_TRUE(stdfs::exists(workbook().parent_path() / text::to_path("Оборудование  привязка к РМ(1).xlsx")));
}

TEST_F(EquipmentBindRun, TheHelpersAcceptedAnswersAreTakenAndLogged) {
  // The helper is reached over HTTPS, so the test is skipped where the local server cannot be
  // used.
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  const CalculationResult result = CalculationService::execute("tkz", task(true));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  // The run has three models and one sheet, so a single prompt shows that neither the models nor
  // the rows are sent one by one.
  ASSERT_EQ(prompts_.size(), 1u) << "one request for the sheet";
  // A candidate node is listed with its number, name, voltage, district and area, which the helper
  // needs to choose from.
  EXPECT_NE(prompts_[0].find("ny=13; ПС Озёрная 110; u=110; na=1; npa=1"), std::string::npos) << prompts_[0];

  const auto rows = bound_rows(workbook().parent_path() / text::to_path(kBound));
  // The local search would give 12, so 13 can only be the helper's answer.
  EXPECT_EQ(rows.at("Лесная").first, 13) << "score 50 is taken";
  // The helper offered 16 with a score one below the limit; 15 is the node the local run finds.
  EXPECT_EQ(rows.at("Городская ПС").first, 15) << "score 49 is not: the local search binds it";
  EXPECT_EQ(rows.at("ПС Степная").first, 18);
  // Only the refusal is checked: the helper's node must not be taken despite its score of 95.
  EXPECT_NE(rows.at("Заводская").first, 16) << "node 16 lies outside district 1";

  // The exchange in ai_proxy.log, the key never written.
  std::string log;
  // The log may lie under either of the two folders, so both are searched and the texts joined.
  for (const auto& entry : stdfs::recursive_directory_iterator(base_.path()))
    if (entry.path().filename() == "ai_proxy.log") log += fs::read_file_bytes(entry.path());
  for (const auto& entry : stdfs::recursive_directory_iterator(models_dir().parent_path()))
    if (entry.path().filename() == "ai_proxy.log") log += fs::read_file_bytes(entry.path());
  // This also gives the key check below its meaning: with no log found the text would be empty,
  // and this line would fail.
  EXPECT_NE(log.find("=== ЗАПРОС === task_id=equipment_bind_rm nodes="), std::string::npos) << log.substr(0, 500);
  EXPECT_NE(log.find("=== ОТВЕТ === success=True model=m1"), std::string::npos);
  EXPECT_EQ(log.find("secret-test-key"), std::string::npos);
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

// Renumbers the nodes of all three models in one run and reads each saved file back. The task is
// built here because the fixture's own task() carries the binding panel.
TEST_F(EquipmentBindRun, WorkstationNumbersInEveryModel) {
  // A separate folder, so that everything in it was written by this run and can be opened as a
  // model.
  test::TempDir saved{"velto-arm-saved"};
  yaml::Node settings = USER.to_dict();
  settings["common"].set("path_pattern_rst", test::rastr_template("rst"));
  settings["common"].set("load_same_name_files", false);
  yaml::Node panels = yaml::Node::mapping();
  panels.set("0 Исправить номера узлов в РМ", yaml::Node::mapping({{"PATH_FILE", ""}}));
  panels.set("1 Сохранить как", yaml::Node::mapping({{"FOLDER_ALL", text::path_text(saved.path())}}));
  const CalculationResult result =
      CalculationService::execute("tkz", TaskService::create("tkz", source().to_yaml(), panels, settings));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;

  // The sample's nodes carry designations "РЗА-n": each gets the number of its designation, in every model.
  const std::string node_14 = std::to_string(tkz::string_to_unique_number("РЗА-14"));
  // Needed to open the saved models in the test itself; this fixture has no TearDown of its own,
  // so the reset stands at the end of the test.
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  int models = 0;
  for (const auto& entry : stdfs::directory_iterator(saved.path())) {
    rastr::RastrModelTKZ model(entry.path());
    model.fl.load();
    // Exactly one node may carry the new number; two would mean a duplicate, none that the node
    // was missed.
    EXPECT_EQ(model.tb->node().get_array("ny", "ny=" + node_14).size(), 1u) << entry.path();
    // The new numbers start at 900000000, so a smaller one would be a node that kept its old
    // number.
    EXPECT_TRUE(model.tb->node().get_array("ny", "ny<900000000").empty());
    // Branches refer to nodes by number at both ends, ip and iq. If only the node table were
    // renumbered, no branch would lead to the new number.
    EXPECT_FALSE(model.tb->vetv().get_array("ip", "ip=" + node_14 + "|iq=" + node_14).empty());
    ++models;
  }
  // One file for each of 2026, 2030 and 2035. An empty folder would otherwise pass, as the loop
  // would check nothing.
  EXPECT_EQ(models, 3);
  rastr::RastrFile::patterns.reset();
}

}  // namespace
}  // namespace velto
