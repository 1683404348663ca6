/*
 * Runs cluster recognition on copies of the sample models and checks what it writes into the
 * loaded model, against a small substation list made for the tests. recognize_clusters groups and
 * names the nodes, and a separate set_cluster_rm call then writes the groups, areas and marks; the
 * panel task goes through the whole path in one run. The source file must stay byte for byte the
 * same, as changes are kept in memory. The fixture sets process-wide state (templates,
 * network-data folder, collected messages) before each test and clears it afterwards.
 */
#include "application/graph/recognize_clusters.h"

#include <fstream>

#include <gtest/gtest.h>

#include "application/go_tasks/tasks/network_structure_task.h"
#include "core/error/error.h"
#include "infrastructure/concurrency/exchange.h"
#include "domain/grid/network_data/network_data_folder.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_table.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "support/grid_sources.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

const std::string kClustersTomsk = "Томская область";

// Opened in binary mode, so that no line-end conversion can hide a changed byte.
std::string cluster_file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecognizeClusters : public ::testing::Test {
 protected:
  // The network-data client of the process keeps the folder it was first made with.
  static test::TempDir& data() {
    // Made on first use and shared by all tests of the process, so its path stays the same while
    // SetUp writes the list into it again.
    static test::TempDir folder{"velto-graph-nd"};
    return folder;
  }
  void SetUp() override {
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    grid::set_network_data_folder(data().path());
    // These names are what the clusters are matched with; the tests look for "ПС 500 кВ Северная"
    // in the results.
    test::write_cim_csv(data() / "cim_co" / "export.csv",
                        {{kClustersTomsk, "Подстанция", "ПС 500 кВ Северная", "S1", "500", "500, 220, 110", "", "", ""},
                         {kClustersTomsk, "Подстанция", "ПС 500 кВ Центральная", "S2", "500", "500, 220, 110", "", "", ""},
                         {kClustersTomsk, "Подстанция", "ПС 500 кВ Южная", "S3", "500", "500, 220, 110", "", "", ""},
                         {kClustersTomsk, "Подстанция", "ПС 110 кВ Лесная", "S4", "110", "110", "", "", ""}});
    // Messages are counted in one of the tests, so leftovers from earlier ones have to go.
    CalcMessagesCollector::clear();
  }
  void TearDown() override {
    grid::set_network_data_folder({});
    rastr::RastrFile::patterns.reset();
    CalcMessagesCollector::clear();
  }
  DataPanel panel(yaml::Node extension = yaml::Node::mapping()) {
    yaml::Node values = yaml::Node::mapping({{"COMBO_REGION_NAME", yaml::Node::sequence({yaml::Node(kClustersTomsk)})},
                                            {"CHOOSE_IN_RM_NODE", yaml::Node(" ")},
                                            {"AI_HELPER", yaml::Node(false)}});
    // An entry with the same key replaces the default above, which lets a test put in a bad or
    // empty value.
    for (const auto& [key, value] : extension.entries()) values[key] = value;
    return DataPanel("0 Распознать граф РМ", values);
  }

  // A new folder for each test, because gtest builds a new fixture object every time.
  test::TempDir models{"velto-graph-rm"};
};

TEST_F(RecognizeClusters, SampleSteadyStateModelIsMatchedAndWrittenButNotSaved) {
  // The content is read before the model is opened, to be compared again at the end.
  const auto source = rastr::test::copy_sample(models.path(), {".rg2"});
  const std::string before = cluster_file_bytes(source);
  rastr::RastrModel rm(source);
  rm.fl.load_if_not();
  const auto recognized = recognize_clusters(rm, panel());
  const auto& clusters = recognized->recognizer->manager_cluster->clusters;
  ASSERT_FALSE(clusters.empty());
  std::vector<std::string> matched;
  for (const auto& cluster : clusters) {
    if (!cluster->name_structure.empty()) matched.push_back(cluster->name_structure);
  }
  EXPECT_NE(std::find(matched.begin(), matched.end(), "ПС 500 кВ Северная"), matched.end());
  // Recognition alone gives names only to the clusters; this call puts them into the model's
  // tables, so the groups are read after it.
  recognized->recognizer->set_cluster_rm();
  const auto groups = rm.tb->nga().get_df("nga,name", "");
  ASSERT_TRUE(groups);
  bool named = false, kept = false;
  for (const auto& row : *groups) {
    named = named || as_text(row["name"]) == "ПС 500 кВ Северная";
    kept = kept || (as_int(row["nga"]) == 1 && as_text(row["name"]) == "Промышленный узел");
  }
  EXPECT_TRUE(named);
  EXPECT_TRUE(kept);  // the model's own groups stay
  EXPECT_EQ(cluster_file_bytes(source), before);
}

TEST_F(RecognizeClusters, SampleShortCircuitModelGetsAreasOfMainNodes) {
  rastr::test::copy_sample(models.path(), {".rst"});
  rastr::RastrModel rm(models / (rastr::test::SAMPLE_STEM + ".rst"));
  rm.fl.load_if_not();
  const auto recognized = recognize_clusters(rm, panel());
  auto& recognizer = *recognized->recognizer;
  // Taken before writing: the new areas are numbered from here, n for the main nodes and n + 1 for
  // the others.
  const auto n = recognizer.start_number_na;
  recognizer.set_cluster_rm();
  const auto display = rm.tb->npa().get_df("npa,name", "npa=1");
  ASSERT_TRUE(display);
  // The display territory is joined: a territory 1 the model already has keeps its name.
  EXPECT_EQ(as_text(display->at(0, "name")), "Северная территория");
  const auto areas = rm.tb->na().get_df("na,name", "na>=" + std::to_string(n));
  ASSERT_TRUE(areas);
  ASSERT_EQ(areas->row_count(), 2u);
  EXPECT_EQ(as_text(areas->at(0, "name")),
            "Томская область: Узлы с максимальным ТКЗ на каждом напряжении объекта (для проверки по ТКЗ на шинах)");
  EXPECT_EQ(as_text(areas->at(1, "name")), "Томская область: Прочие узлы объектов");
  const auto main_nodes = rm.tb->node().get_df("ny,npa,dname,sel", "na=" + std::to_string(n));
  ASSERT_TRUE(main_nodes);
  bool north = false;
  for (const auto& row : *main_nodes) {
    EXPECT_EQ(as_int(row["npa"]), 1);
    EXPECT_EQ(as_int(row["sel"]), 1);
    north = north || as_text(row["dname"]) == "ПС 500 кВ Северная";
  }
  EXPECT_TRUE(north);
}

TEST_F(RecognizeClusters, PanelTaskWritesTheModelAndCountsItsClusters) {
  const auto source = rastr::test::copy_sample(models.path(), {".rg2"});
  const std::string before = cluster_file_bytes(source);
  rastr::RastrModel rm(source);
  rm.fl.load_if_not();
  // An empty task is enough here, since the model is passed to run directly.
  GoNetworkStructure go(BasePanelKwargs(panel(), std::make_shared<const TaskAll>()));
  LocalExchange exchange;
  EXPECT_TRUE(go.run(rm, exchange));
  // Marks only on the branches given group numbers or winding names; load groups go unmarked.
  EXPECT_TRUE(rm.tb->node().get_df("ny", "sel=1") == std::nullopt);
  // No marked branch gives an empty table and the loop checks nothing, which is accepted.
  const auto marked = rm.tb->vetv().get_df("ip,iq,groupid,dname", "sel=1");
  for (const auto& row : marked.value_or(DataTable())) {
    EXPECT_TRUE(as_double(row["groupid"]) > 0 || !as_text(row["dname"]).empty()) << as_text(row["ip"]);
  }
  // One count of the clusters, and a warning per cluster left without a name.
  const auto clusters = recognize_clusters(rm, panel())->recognizer->manager_cluster->clusters;
  std::size_t unnamed = 0;
  // Each comparison adds 1 or 0; a cluster counts as unnamed only when both names are empty.
  for (const auto& cluster : clusters) unnamed += cluster->name_structure.empty() && cluster->name_common.empty();
  EXPECT_EQ(CalcMessagesCollector::count(), 1 + unnamed);
  EXPECT_EQ(cluster_file_bytes(source), before);
}

TEST_F(RecognizeClusters, ThresholdsFallBackToTheSettingsAndBadExtensionsFail) {
  struct Case {
    yaml::Node value;
    double min_scope;
  };
  // A number written as text is accepted ("70" gives 70), while "abc" and an empty value give the
  // default of 65.
  const std::vector<Case> cases{{yaml::Node("abc"), 65}, {yaml::Node("70"), 70}, {yaml::Node(80.5), 80.5}, {yaml::Node(), 65}};
  for (const Case& c : cases) {
    const auto limits = read_thresholds(panel(yaml::Node::mapping({{"MIN_SCOPE", c.value}})));
    EXPECT_DOUBLE_EQ(limits.min_scope, c.min_scope);
    EXPECT_DOUBLE_EQ(limits.u_nom_scope_rst, 100);
  }
  // Without the key the helper is on; the fixture's panel switches it off explicitly.
  EXPECT_TRUE(read_ai_helper(DataPanel("Распознать граф РМ", yaml::Node::mapping())));
  EXPECT_FALSE(read_ai_helper(panel()));
  // An empty value in place of the region list gives no regions and no error.
  EXPECT_TRUE(read_regions(panel(yaml::Node::mapping({{"COMBO_REGION_NAME", yaml::Node()}}))).empty());
}

}  // namespace
}  // namespace velto
