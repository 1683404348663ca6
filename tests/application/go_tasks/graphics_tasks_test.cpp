/*
 * Runs the graphics tasks on sample models and reads their results back from disk. The fixture
 * redirects process-wide state (template paths, network data folder and client, message collector,
 * database path) to temporary folders and a local HTTPS server, and restores or clears it
 * afterwards. Each test then builds a task from panel values, runs it, and checks the written file
 * by loading it into a model or counting its elements. Failing input is checked by error text or
 * type.
 */
#include "application/go_tasks/tasks/graphics_tasks.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "domain/grid/network_data/network_data_client.h"
#include "domain/grid/network_data/network_data_folder.h"
#include "infrastructure/http/https_session.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_table.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/error_of.h"
#include "support/grid_sources.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/local_tls.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const std::string kGraphicsTomsk = "Томская область";

class GraphicsTasks : public ::testing::Test {
 protected:
  // One folder shared by the tests of the process, unlike dir_, which is new for each test.
  // Whatever the client stores here outlives a test, so SetUp removes the part that has to be
  // fetched again.
  static test::TempDir& data() {
    static test::TempDir folder{"velto-grf-nd"};
    return folder;
  }
  void SetUp() override {
    // The tasks take the templates from the user settings.
    for (const char* kind : {"rg2", "rst", "grf"}) {
      // The old path has to be saved before the next line overwrites it, since pattern_path
      // returns a reference into the process-wide settings.
      saved_patterns_.emplace_back(kind, USER.common.pattern_path(kind));
      USER.common.pattern_path(kind) = test::rastr_template(kind);
    }
    grid::set_network_data_folder(data().path());
    // The network data comes from a local service: the CIM export is served, not written.
    std::filesystem::remove_all(data() / "cim_co");
    const stdfs::path csv = dir_ / "export.csv";
    test::write_cim_csv(csv, {{kGraphicsTomsk, "Подстанция", "ПС 500 кВ Северная", "S1", "500", "500, 220, 110", "", "", ""},
                              {kGraphicsTomsk, "Подстанция", "ПС 110 кВ Лесная", "S4", "110", "110", "", "", ""}});
    // The server handler reads this member when a request comes in, so it must be filled before
    // the client is pointed at the server below.
    cim_csv_ = fs::read_file_bytes(csv);
    const std::string base = server_.base_url();
    // The paths appended to the base address have to match those the handler of server_ compares
    // with; a different path gets the 404 reply.
    grid::reset_client(grid::NetworkDataSettings{base + "/nd/", base + "/cim/export.csv", base + "/design/", data().path()});
    CalcMessagesCollector::clear();
  }
  void TearDown() override {
    for (const auto& [kind, path] : saved_patterns_) USER.common.pattern_path(kind) = path;
    grid::reset_client();
    work_database::set_path_source({});
    grid::set_network_data_folder({});
    // Drops the patterns held by RastrFile, so that a later test does not go on using the ones set
    // up here.
    rastr::RastrFile::patterns.reset();
    CalcMessagesCollector::clear();
  }
  // The default filter is a single space, which lets the whole model through: the first test
  // relies on it to get a graphics entry for every node.
  DataPanel grf_panel(const stdfs::path& model, const std::string& node_filter = " ") {
    return DataPanel("0 Создать графику для РМ",
                     yaml::Node::mapping({{"PATH_FILE", yaml::Node(text::path_text(model))},
                                          {"SAVE_TO", yaml::Node(text::path_text(dir_ / text::to_path("графика")))},
                                          {"COMBO_REGION_NAME", yaml::Node::sequence({yaml::Node(kGraphicsTomsk)})},
                                          {"CHOOSE_IN_RM_NODE", yaml::Node(node_filter)},
                                          {"AI_HELPER", yaml::Node(false)}}));
  }
  test::TempDir dir_;
  std::vector<std::pair<std::string, std::string>> saved_patterns_;
  std::string cim_csv_;
  // Declaration order matters from here on: the server needs the folder of ca_, and trust_ needs
  // the certificate file of the server. Destruction runs in reverse, so the environment variable
  // is restored before the server stops, and the server stops before cim_csv_ goes away.
  test::TempDir ca_{"velto-grf-ca"};
  test::LocalHttpsServer server_{ca_.path(), [this](const test::HttpExchange& exchange) {
                                   if (exchange.path == "/cim/export.csv") return test::HttpReply{200, cim_csv_, "text/csv"};
                                   // An empty index offers no further network data, which leaves
                                   // the CIM export as the only source the client can load.
                                   if (exchange.path == "/nd/") return test::HttpReply{200, R"({"categories": {}})"};
                                   return test::HttpReply{404, "нет", "text/html"};
                                 }};
  test::ScopedEnv trust_{http::CA_BUNDLE_ENV, server_.ca_file().string()};
};

// Occurrences of an entity kind in an ASCII DXF.
std::size_t entities(const std::string& dxf, const std::string& kind) {
  // The kind has to stand on a line of its own, so LINE does not match inside LWPOLYLINE. The
  // search resumes one character after the last hit, which keeps a line break shared by two
  // neighbouring matches usable.
  std::size_t count = 0;
  for (std::size_t at = dxf.find("\n" + kind + "\n"); at != std::string::npos; at = dxf.find("\n" + kind + "\n", at + 1))
    ++count;
  return count;
}

TEST_F(GraphicsTasks, GrfOfBothModelKindsHoldsEveryNodeAndItsDisplayTables) {
  VELTO_SKIP_WITHOUT_LOCAL_TLS();
  for (const std::string extension : {".rg2", ".rst"}) {
    rastr::test::copy_sample(dir_ / "src", {extension});
    const stdfs::path model = dir_ / "src" / text::to_path(rastr::test::SAMPLE_STEM + extension);
    CalcMessagesCollector::clear();
    const stdfs::path db = dir_ / ("Данные" + extension + ".db");
    // The lambda keeps its own copy of the path, as the source is stored outside this loop pass.
    work_database::set_path_source([db] { return db; });
    GoCreateGrfForRm task(BasePanelKwargs(grf_panel(model), std::make_shared<const TaskAll>()));
    test::LogCapture log;
    ASSERT_TRUE(task.run_not_model()) << extension;
    EXPECT_TRUE(log.contains("Графика .grf: настройки отображения применены (" +
                             std::string(extension == ".rst" ? "ТКЗ" : "режим") + ")"));
    // The message is still only in the collector at this point; flush() writes it to the database
    // set above, and the query below reads it from there.
    EXPECT_EQ(CalcMessagesCollector::count(), 1u);
    CalcMessagesCollector::flush();
    work_database::set_path_source({});
    const DataTable messages = sql::get_df_from_sql_query("SELECT \"Сообщение\" FROM Calc_Messages", db);
    ASSERT_EQ(messages.row_count(), 1u);
    const std::string message = as_text(messages.at(0, 0));
    EXPECT_EQ(message.rfind("Создан файл графики «" + rastr::test::SAMPLE_STEM + ".grf»: узлов ", 0), 0u) << message;
    EXPECT_NE(message.find("(сопоставлено со структурой "), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::exists(data() / "cim_co")) << "the CIM export was downloaded from the local service";

    const stdfs::path grf_path = dir_ / text::to_path("графика") / text::to_path(rastr::test::SAMPLE_STEM + ".grf");
    ASSERT_TRUE(stdfs::exists(grf_path));
    rastr::RastrModel source(model);
    source.fl.load();
    // Loading the graphics file on top of the model puts both into one set of tables, so the sizes
    // of the graphics tables can be compared with the node and branch tables.
    source.fl.load(grf_path);
    const long nodes = source.tb->node().size();
    EXPECT_EQ((*source.tb)("graph_node").size(), nodes);
    EXPECT_EQ((*source.tb)("graph_vetv").size(), source.tb->vetv().size());
    EXPECT_EQ((*source.tb)("graph_settext").size(), 70);
    // Five groups of texts, each with seven entries per node and six per branch: a model with 2
    // nodes and 1 branch would need 5 * (14 + 6) = 100 rows.
    EXPECT_EQ((*source.tb)("graph_text").size(), 5 * (7 * nodes + 6 * source.tb->vetv().size()));
    const stdfs::path dxf = dir_ / ("схема" + extension + ".dxf");
    source.save_grf_to_dxf(dxf);
    // Every node comes back: a bar as a line, any other node as a circle.
    const std::string drawn = fs::read_file_bytes(dxf);
    EXPECT_GE(entities(drawn, "LINE") + entities(drawn, "CIRCLE"), static_cast<std::size_t>(nodes)) << dxf;
  }
}

TEST_F(GraphicsTasks, NoNodeInTheFilterMakesNoFolder) {
  rastr::test::copy_sample(dir_ / "src", {".rg2"});
  const stdfs::path model = dir_ / "src" / text::to_path(rastr::test::SAMPLE_STEM + ".rg2");
  GoCreateGrfForRm task(BasePanelKwargs(grf_panel(model, "ny<0"), std::make_shared<const TaskAll>()));
  EXPECT_EQ(test::error_of<ValueError>([&] { task.run_not_model(); }),
            "По заданной выборке не найдено узлов для построения графики .grf. Проверьте фильтр узлов на панели.");
  // The empty selection must be noticed before the output folder is created, so a refused run
  // leaves nothing behind.
  EXPECT_FALSE(stdfs::exists(dir_ / text::to_path("графика")));
}

TEST_F(GraphicsTasks, JsonPositionsBecomeGraphNodesOnly) {
  const stdfs::path json = dir_ / "node_positions.json";
  // The values show the conversion: coordinates are divided by ten and cut towards zero. 131
  // becomes 13, -13 becomes -1 (rounding down would give -2), and 9.99 becomes 0.
  std::ofstream(json, std::ios::binary) << R"({"11": {"x": 131, "y": -13}, "12": {"x": 9.99, "y": 0}})";
  GoConvertGraphJsonToRastr task(BasePanelKwargs(
      DataPanel("0 Граф из JSON в .grf", yaml::Node::mapping({{"PATH_FILE", yaml::Node(text::path_text(json))}})),
      std::make_shared<const TaskAll>()));
  ASSERT_TRUE(task.run_not_model());
  stdfs::path written;
  // The name of the run folder below `other` is not known in advance, so the file is searched for
  // by extension.
  for (const auto& entry : stdfs::recursive_directory_iterator(dir_ / "other")) {
    if (entry.path().extension() == ".grf") written = entry.path();
  }
  ASSERT_EQ(written.filename(), "node_positions.grf");
  rastr::RastrModel grf(written);
  grf.fl.load(written);
  const auto nodes = (*grf.tb)("graph_node").get_df("ny,k_x,k_y", "");
  ASSERT_TRUE(nodes);
  ASSERT_EQ(nodes->row_count(), 2u);
  EXPECT_EQ(as_int(nodes->at(0, "k_x")), 13);
  EXPECT_EQ(as_int(nodes->at(0, "k_y")), -1);
  EXPECT_EQ(as_int(nodes->at(1, "k_x")), 0);
  // The JSON holds positions only, so the branch and text settings tables have to stay empty.
  EXPECT_EQ((*grf.tb)("graph_vetv").size(), 0);
  EXPECT_EQ((*grf.tb)("graph_settext").size(), 0);

  // The same task object is run again on the rewritten file. The temporary stream closes at the
  // end of the statement, so the content is on disk before the task reads it. A list at the top
  // level is refused.
  std::ofstream(json, std::ios::binary) << "[]";
  EXPECT_THROW(task.run_not_model(), ValueError);
}

TEST_F(GraphicsTasks, ModelGraphViewsInTheRunFolder) {
  rastr::test::copy_sample(dir_ / "src", {".rg2"});
  const stdfs::path model = dir_ / "src" / text::to_path(rastr::test::SAMPLE_STEM + ".rg2");
  // Merges the extra values over the model path, so each call states only what differs from a
  // plain run.
  const auto task = [&](yaml::Node extra) {
    yaml::Node values = yaml::Node::mapping({{"PATH_FILE", yaml::Node(text::path_text(model))}});
    for (const auto& [key, value] : extra.entries()) values[key] = value;
    return GoGuiNX(BasePanelKwargs(DataPanel("0 Создать графику для rg2/rst", values), std::make_shared<const TaskAll>()));
  };
  ASSERT_TRUE(task(yaml::Node::mapping({{"CREATE_VIS_JS", yaml::Node(false)}})).run_not_model());
  stdfs::path gexf;
  for (const auto& entry : stdfs::recursive_directory_iterator(dir_ / "src" / "other")) {
    if (entry.path().extension() == ".gexf") gexf = entry.path();
  }
  ASSERT_EQ(text::path_text(gexf.filename()), rastr::test::SAMPLE_STEM + " Gephi.gexf");
  rastr::RastrModel rm(model);
  rm.fl.load();
  std::ifstream in(gexf);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t nodes = 0;
  // The space after the tag name keeps the enclosing nodes element out of the count.
  for (auto at = text.find("<node "); at != std::string::npos; at = text.find("<node ", at + 1)) ++nodes;
  EXPECT_EQ(nodes, static_cast<std::size_t>(rm.tb->node().size()));

  // A filter on a branch field is not valid for this task; the error has to mention setsel, the
  // selection that failed.
  EXPECT_NE(test::error_of<ValueError>([&] {
              task(yaml::Node::mapping({{"PARAMETERS", yaml::Node("na=1")}})).run_not_model();
            }).find("setsel"),
            std::string::npos);
}

}  // namespace
}  // namespace velto
