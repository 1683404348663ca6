// "Распознать граф РМ" in real runs through the pool: the network data comes from a local HTTPS
// server and the AI proxy is played by another one, both on 127.0.0.1 and reached through the
// service addresses the child processes inherit.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "application/run_fixture.h"
#include "application/services/calculation_service.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "core/fs/file_io.h"
#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/grid/network_data/network_data_client.h"
#include "domain/grid/network_data/network_data_folder.h"
#include "infrastructure/ai_proxy/credentials.h"
#include "infrastructure/config/app_info.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/http/https_session.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_table.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "support/grid_sources.h"
#include "support/local_https_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/local_tls.h"
#include "support/regime/network_workspace.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using nlohmann::json;

// Runs whole recognition tasks through CalculationService and judges them by what they leave
// behind: saved models, the message table and the requests counted at the servers. The fixture's
// members start both servers and publish their addresses in environment variables, and SetUp then
// builds the process configuration from these. During a run network_data and ai_proxy answer the
// requests, and ai_proxy counts them under mutex_. One test places AI scores on both sides of the
// acceptance limit, the other has the proxy refuse.
const std::string kTomsk = "Томская область";
const std::string kWinterMax = "Зимний максимум 2026 (минус 25°C)";

// Substations of the sample network, and one it does not have: only an answer of the AI helper can
// give a cluster that name.
const std::vector<test::CimRow> kCimRows{
    {kTomsk, "Подстанция", "ПС 500 кВ Северная", "S1", "500", "500, 220, 110", "", "", ""},
    {kTomsk, "Подстанция", "ПС 500 кВ Центральная", "S2", "500", "500, 220, 110", "", "", ""},
    {kTomsk, "Подстанция", "ПС 500 кВ Южная", "S3", "500", "500, 220, 110", "", "", ""},
    {kTomsk, "Подстанция", "ПС 110 кВ Лесная", "S4", "110", "110", "", "", ""},
    {kTomsk, "Подстанция", "ПС 500 кВ Опытная", "S5", "500", "500", "", "", ""}};

std::string file_bytes(const stdfs::path& path) { return fs::read_file_bytes(path); }

// A default-constructed directory_iterator is the end position, so the inequality means at least
// one entry. The is_directory check comes first because iterating a missing folder throws.
bool holds_files(const stdfs::path& folder) {
  return stdfs::is_directory(folder) && stdfs::directory_iterator(folder) != stdfs::directory_iterator();
}

// The number of the numbered line of `prompt` that holds `name` ("3. ПС 500 кВ Опытная, 500 кВ").
std::optional<int> object_number(const std::string& prompt, const std::string& name) {
  for (const std::string& line : text::split_lines(prompt)) {
    // The text before the first ". " has to be the number: in "3. ПС 500 кВ Опытная, 500 кВ" it is
    // "3", so the result is 3. A matching line with no number there makes stoi throw, and the
    // search goes on with the next line.
    const auto dot = line.find(". ");
    if (dot == std::string::npos || line.find(name) == std::string::npos) continue;
    try {
      return std::stoi(line.substr(0, dot));
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// The number of the "Кластер K (…):" block of `prompt` whose node lines mention `word`.
std::optional<int> cluster_number(const std::string& prompt, const std::string& word) {
  // `current` follows the latest header while `found` keeps the first block that matches, so a
  // later mention of the word changes nothing. The header line itself is not searched.
  std::optional<int> current, found;
  for (const std::string& line : text::split_lines(prompt)) {
    if (line.rfind("Кластер ", 0) == 0) {
      // stoi stops at the first character that is not a digit, so the remainder "4 (…):" gives 4.
      current = std::stoi(line.substr(std::string("Кластер ").size()));
    } else if (current && !found && line.find(word) != std::string::npos) {
      found = current;
    }
  }
  return found;
}

class RecognizeRun : public test::RunTest {
 protected:
  void SetUp() override {
    VELTO_SKIP_WITHOUT_LOCAL_TLS();
    ModuleRegistry::register_defaults();
    saved_processors_ = USER.general.max_processors;
    stdfs::create_directories(models_dir());
    const stdfs::path csv = cim_source_.path() / "export.csv";
    test::write_cim_csv(csv, kCimRows);
    // Filled before a run starts and only read afterwards, so the server handler uses it without
    // the mutex.
    cim_csv_ = file_bytes(csv);
    // The addresses are read when the process configuration is built.
    build_process_config();
    // The process keeps one network-data client: made again on this test's servers.
    grid::reset_client();
    // These templates serve the models this process opens itself, to prepare samples and to read
    // results. The run gets its template paths through the settings in task().
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
  }
  void TearDown() override {
    grid::reset_client();
    USER.general.max_processors = saved_processors_;
    rastr::RastrFile::patterns.reset();
    RunTest::TearDown();
  }

  void copy_sample(const std::string& file_name) {
    // copy_file throws when the target exists, so a test can copy each sample only once.
    stdfs::copy_file(test::source_root() / "help" / "test_rm" / text::to_path(file_name),
                     models_dir() / text::to_path(file_name));
  }

  // "Распознать граф РМ", then "Сохранить как" into `saved`, so the run's changes can be read back.
  TaskAll task(const std::string& mark, bool ai_helper, const stdfs::path& saved) const {
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
    settings["common"].set("path_pattern_rst", test::rastr_template("rst"));
    settings["common"].set("load_same_name_files", false);
    settings["general"].set("max_processors", 2);
    yaml::Node panels = yaml::Node::mapping();
    panels.set("0 Распознать граф РМ",
               yaml::Node::mapping({{"COMBO_REGION_NAME", yaml::Node::sequence({yaml::Node(kTomsk)})},
                                    {"CHOOSE_IN_RM_NODE", yaml::Node(" ")},
                                    {"AI_HELPER", yaml::Node(ai_helper)}}));
    panels.set("1 Сохранить как", yaml::Node::mapping({{"FOLDER_ALL", text::path_text(saved)}}));
    return TaskService::create(mark, source().to_yaml(), panels, settings);
  }

  test::HttpReply network_data(const test::HttpExchange& exchange) const {
    // The paths are compared exactly and must agree with the values given to cim_url_ and
    // data_url_ below. Any other request gets a 404.
    if (exchange.path == "/cim/export.csv") return {200, cim_csv_, "text/csv"};
    if (exchange.path == "/nd/") return {200, R"({"categories": {}})"};
    return {404, "нет", "text/html"};
  }

  test::HttpReply ai_proxy(const test::HttpExchange& exchange) {
    const json request = json::parse(exchange.body, nullptr, false);
    const std::string task_id = request.value("task_id", "");
    {
      const std::lock_guard lock(mutex_);
      // Counted before the refusal is considered, so refused questions are in the totals too; the
      // refusal test depends on that.
      ++asked_[task_id];
    }
    if (refuse_ai_) return {403, R"({"success": false, "error": "Нет доступа к AI"})"};
    json answer = json::array();
    if (task_id == "cluster_structure_match") {
      const std::string prompt = request.value("prompt", "");
      const auto trial = object_number(prompt, "Опытная");
      // Южная is given the other substation with a score just high enough, Северная just too low.
      if (const auto south = cluster_number(prompt, "Южная"); south && trial)
        answer.push_back({{"ci", *south}, {"oi", *trial}, {"s", 50}});
      if (const auto north = cluster_number(prompt, "Северная"); north && trial)
        answer.push_back({{"ci", *north}, {"oi", *trial}, {"s", 49}});
    }
    // The content field is a string that itself holds JSON, hence the dump inside the dump. Tasks
    // other than cluster_structure_match succeed with an empty array.
    return {200, json{{"success", true}, {"content", answer.dump()}, {"model", "m1"}}.dump()};
  }

  // Returns a copy made under the lock, so a test can iterate over it while the server threads may
  // still be counting.
  std::map<std::string, int> asked() {
    const std::lock_guard lock(mutex_);
    return asked_;
  }

  static DataTable rows(const stdfs::path& db, const std::string& query) { return sql::get_df_from_sql_query(query, db); }

  static std::vector<std::string> messages(const stdfs::path& run, const std::string& source) {
    std::vector<std::string> out;
    // Read in rowid order, so front() of the result is the message of that source stored first.
    const DataTable table = rows(run / text::to_path("Данные") / text::to_path("Данные.db"),
                                 "SELECT \"Источник\", \"Сообщение\" FROM Calc_Messages ORDER BY rowid");
    for (const auto& row : table) {
      if (as_text(row["Источник"]) == source) out.push_back(as_text(row["Сообщение"]));
    }
    return out;
  }

  std::int64_t saved_processors_ = 0;
  test::TempDir cim_source_{"velto-graph-cim"};
  std::string cim_csv_;
  std::mutex mutex_;
  std::map<std::string, int> asked_;
  // Has no lock: a test must set it before it starts the run.
  bool refuse_ai_ = false;

  // Declaration order matters from here on, since members are initialised in that order. The
  // folders come before the servers that use them, the servers before the bundle and the addresses
  // derived from them. The data the handlers use is declared above the servers, so it is also
  // destroyed after them.
  test::TempDir ca_{"velto-graph-ca"};
  test::LocalHttpsServer data_server_{ca_.path(), [this](const test::HttpExchange& e) { return network_data(e); }};
  test::TempDir ai_ca_{"velto-graph-ai-ca"};
  test::LocalHttpsServer ai_server_{ai_ca_.path(), [this](const test::HttpExchange& e) { return ai_proxy(e); }};
  test::TempDir network_folder_{"velto-graph-nd"};
  test::TempDir trust_folder_{"velto-graph-trust"};
  // One bundle trusted by every process of the run: both servers' test authorities.
  stdfs::path bundle_ = [this] {
    const stdfs::path path = trust_folder_.path() / "bundle.pem";
    // PEM certificates can simply be joined, so one file carries both authorities and one
    // environment variable is enough.
    fs::write_file_atomically(path, file_bytes(data_server_.ca_file()) + file_bytes(ai_server_.ca_file()));
    return path;
  }();
  test::ScopedEnv trust_{http::CA_BUNDLE_ENV, bundle_.string()};
  test::ScopedEnv data_folder_{grid::NETWORK_DATA_DIR_ENV, network_folder_.path().string()};
  test::ScopedEnv data_url_{NETWORK_DATA_URL_ENV, data_server_.base_url() + "/nd/"};
  test::ScopedEnv cim_url_{CIM_SO_URL_ENV, data_server_.base_url() + "/cim/export.csv"};
  test::ScopedEnv ai_url_{AI_PROXY_URL_ENV, ai_server_.base_url()};
  test::ScopedEnv client_id_{AI_PROXY_CLIENT_ID_ENV, std::string("test-client")};
  test::ScopedEnv api_key_{AI_PROXY_API_KEY_ENV, std::string("test-key")};
};

TEST_F(RecognizeRun, EditRunNamesGroupsFromServedDataAndTakesTheHelpersConfidentAnswers) {
  const std::vector<std::string> samples{kWinterMax + ".rg2", "Летний минимум 2026 (25°C).rg2"};
  for (const auto& name : samples) copy_sample(name);
  {
    // Bare winding marks on the transformers: recognition completes them with the substation's name.
    rastr::RastrModel prepared(models_dir() / text::to_path(samples[0]));
    prepared.fl.load_if_not();
    prepared.tb->vetv().set_value_by_sel("ktr>0", "dname", Value(std::string("Т-1")));
    prepared.fl.save(models_dir() / text::to_path(samples[0]));
  }
  // Taken after the sample was prepared and its model closed. The comparison after the run shows
  // that the source model was not written to and the changes went to the saved copy.
  const std::string before = file_bytes(models_dir() / text::to_path(samples[0]));
  test::TempDir saved{"velto-graph-saved"};

  const CalculationResult result = CalculationService::execute("edit", task("edit", true, saved.path()));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;
  ASSERT_TRUE(result.results_dir);

  // The data came from the local service, once, in the main process.
  EXPECT_TRUE(holds_files(network_folder_.path() / "cim_co"));
  EXPECT_EQ(file_bytes(models_dir() / text::to_path(samples[0])), before);

  rastr::RastrModel rm(saved.path() / text::to_path(samples[0]));
  rm.fl.load_if_not();
  std::vector<std::string> groups;
  for (const auto& row : rm.tb->nga().get_df("nga,name", "").value_or(DataTable())) groups.push_back(as_text(row["name"]));
  auto has = [&](const std::string& name) { return std::find(groups.begin(), groups.end(), name) != groups.end(); };
  EXPECT_TRUE(has("ПС 500 кВ Опытная")) << "the answer scored 50 is taken";
  EXPECT_TRUE(has("ПС 500 кВ Северная")) << "the answer scored 49 is not";
  EXPECT_FALSE(has("ПС 500 кВ Южная"));
  // The proxy gives no answer for this cluster, so its name has to come from the recognition
  // itself.
  EXPECT_TRUE(has("ПС 500 кВ Центральная"));

  // Load groups are written without marks; the marked branches carry a group number or a winding name.
  EXPECT_FALSE(rm.tb->node().get_df("ny", "sel=1"));
  const auto marked = rm.tb->vetv().get_df("ip,iq,groupid,dname", "sel=1");
  ASSERT_TRUE(marked);
  for (const auto& row : *marked) {
    const std::string dname = as_text(row["dname"]);
    // size() counts UTF-8 bytes: "Т-1 " takes 5 of them, so more than 7 asks for more than a
    // single Cyrillic letter after the mark.
    EXPECT_TRUE(as_double(row["groupid"]) > 0 || (dname.rfind("Т-1 ", 0) == 0 && dname.size() > 7)) << dname;
  }

  const auto counts = messages(*result.results_dir, "Граф РМ [" + kWinterMax + "]");
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.front().rfind("Кластеров распознано: ", 0), 0u) << counts.front();
  // The server lives in the test process, so its count covers both models, whichever child process
  // handled them.
  EXPECT_GE(asked()["cluster_structure_match"], 2);  // one per model at least
}

TEST_F(RecognizeRun, ShortCircuitRunAfterARefusalStaysLocalAndWritesTheDisplayAreas) {
  copy_sample(kWinterMax + ".rst");
  refuse_ai_ = true;
  test::TempDir saved{"velto-graph-saved"};

  const CalculationResult result = CalculationService::execute("tkz", task("tkz", true, saved.path()));
  ASSERT_TRUE(result.success) << result.message << result.traceback_text;

  // The refusal switches the helper off for the rest of the child: one question only.
  int questions = 0;
  // Summed over all task ids, so a further question of another kind would be noticed as well.
  for (const auto& [task_id, count] : asked()) questions += count;
  EXPECT_EQ(questions, 1);

  rastr::RastrModel rm(saved.path() / text::to_path(kWinterMax + ".rst"));
  rm.fl.load_if_not();
  const auto display = rm.tb->npa().get_df("npa,name", "npa=1");
  ASSERT_TRUE(display);
  EXPECT_FALSE(as_text(display->at(0, "name")).empty());
  const auto areas = rm.tb->na().get_df("na,name", "");
  ASSERT_TRUE(areas);
  std::vector<std::string> names;
  for (const auto& row : *areas) names.push_back(as_text(row["name"]));
  const std::string main_nodes =
      kTomsk + ": Узлы с максимальным ТКЗ на каждом напряжении объекта (для проверки по ТКЗ на шинах)";
  const auto main_area = std::find(names.begin(), names.end(), main_nodes);
  // Checked before main_area + 1 is formed, because stepping past end() is undefined. The second
  // check guards the dereference below.
  ASSERT_NE(main_area, names.end());
  ASSERT_NE(main_area + 1, names.end());
  EXPECT_EQ(*(main_area + 1), kTomsk + ": Прочие узлы объектов");

  // The main nodes are shown (npa 1) under their matched names, from the local search.
  const auto na = as_int(areas->at(static_cast<std::size_t>(main_area - names.begin()), "na"));
  const auto nodes = rm.tb->node().get_df("ny,npa,dname", "na=" + std::to_string(na));
  ASSERT_TRUE(nodes);
  bool north = false;
  for (const auto& row : *nodes) {
    EXPECT_EQ(as_int(row["npa"]), 1);
    // The loop does not stop at the match, so the npa check covers every node of the area.
    north = north || as_text(row["dname"]) == "ПС 500 кВ Северная";
  }
  EXPECT_TRUE(north);

  const auto notices = messages(*result.results_dir, "ИИ помощник");
  // One notice for the whole run: the fallback is reported once and not again for each later
  // question.
  ASSERT_EQ(notices.size(), 1u) << text::join(notices, " | ");
  EXPECT_NE(notices.front().find(": локально (fallback после попытки ИИ)"), std::string::npos) << notices.front();
}

}  // namespace
}  // namespace velto
