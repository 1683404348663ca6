#include "domain/graph/structure_match.h"

#include <gtest/gtest.h>

#include "domain/graph/fake_ai.h"
#include "domain/graph/graph_fixture.h"
#include "domain/grid/energy_objects.h"
#include "domain/grid/structure.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::graph {
namespace {

using nlohmann::json;
using test::branch;
using test::node;

grid::BaseObject* add(grid::Structure& structure, const std::string& type, const std::string& name, double u) {
  grid::ObjectArgs args;
  args.type_ = type;
  args.name = name;
  args.u_nom = u;
  args.print_ = false;
  if (type == "ЛЭП") return structure.append(std::make_unique<grid::PowerLines>(args));
  return structure.append(std::make_unique<grid::Substation>(args));
}

class StructureMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    CalcMessagesCollector::clear();
    north = add(structure, "Подстанция", "ПС 500 кВ Северная", 500);
    south = add(structure, "Подстанция", "ПС 110 кВ Южная", 110);
    add(structure, "Подстанция", "ПС 220 кВ Лесная", 220);
    node(graph, 1, "Северная 500", 500);
    node(graph, 2, "Северная 10", 10);
    node(graph, 3, "Южн 110", 110);
    node(graph, 4, "Южн 10", 10);
    node(graph, 5, "ВЛ", 110);
    branch(graph, 1, 2, 1);
    branch(graph, 3, 4, 1);
    branch(graph, 1, 5, 0);
    branch(graph, 5, 3, 0);
    for (const auto& [id, nodes] : std::vector<std::pair<std::string, std::vector<NodeKey>>>{
             {"1", {"1", "2"}}, {"2", {"3", "4"}}, {"3", {"5"}}}) {
      auto cluster = std::make_shared<EnergyClusterRg2>(id, nodes);
      for (std::size_t e = 0; e < graph.edge_count(); ++e) {
        const EdgeKey key = graph.edge_key(e);
        if (std::count(nodes.begin(), nodes.end(), key.ip) && std::count(nodes.begin(), nodes.end(), key.iq)) {
          cluster->edges.insert(key);
        }
      }
      cluster->get_common_name_patterns(graph);
      clusters.push_back(cluster);
    }
  }
  void TearDown() override { CalcMessagesCollector::clear(); }

  grid::Structure structure;
  GraphNX graph;
  Clusters clusters;
  grid::BaseObject* north = nullptr;
  grid::BaseObject* south = nullptr;
};

TEST_F(StructureMatch, LocalSearchByTheLocalName) {
  add_info_from_structure(clusters, structure, graph, 65, 30);
  EXPECT_EQ(clusters[0]->energy_obj, north);
  EXPECT_EQ(clusters[0]->name_structure, north->name->full_name);
  EXPECT_EQ(clusters[0]->name_structure_short, north->name->short_name);
  EXPECT_EQ(clusters[2]->get_type(graph), ClusterType::PowerLine);
  EXPECT_EQ(clusters[2]->energy_obj, nullptr);
  EXPECT_EQ(CalcMessagesCollector::count(), 0u);
}

TEST_F(StructureMatch, AiAnswersWithScoresAndNames) {
  struct Case {
    std::string entry;
    grid::BaseObject* matched;  // of cluster 2 («южн»)
    std::string name_common;
  };
  // Candidates of the point group within 60 kV of 500 and of 110 kV: Северная, Южная.
  const std::vector<Case> cases{
      {R"({"ci": 2, "oi": 2, "s": 50})", south, "южн"},
      {R"({"ci": 2, "oi": 2, "s": 49})", nullptr, "южн"},
      {R"({"ci": 2, "oi": 3, "s": 90})", nullptr, "южн"},             // beyond the candidates
      {R"({"ci": 2, "oi": null, "n": " Южная "})", south, "Южная"},  // named, then found locally
      {R"({"cluster_index": 2, "index": 2, "score": "80"})", south, "южн"},
      {R"({"ci": 3, "oi": 2, "s": 90})", nullptr, "южн"},
  };
  for (const Case& c : cases) {
    for (const ClusterPtr& cluster : clusters) {
      cluster->energy_obj = nullptr;
      cluster->name_common.clear();
      cluster->get_common_name_patterns(graph);
    }
    test::ScriptedAi ai;
    ai.answers.push_back(json::array({json::parse(c.entry)}));
    add_info_from_structure(clusters, structure, graph, 90, 30, &ai);
    // The line cluster has no node name of six letters: only the points were sent.
    ASSERT_EQ(ai.prompts.size(), 1u) << c.entry;
    const std::string& prompt = ai.prompts[0].second;
    EXPECT_NE(prompt.find("1. Северная, 500.0 кВ\n2. Южная, 110.0 кВ"), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find("Лесная"), std::string::npos);
    EXPECT_NE(prompt.find("Кластер 2 (u_nom=110.0 кВ):\n  1. Южн 110\n  2. Южн 10"), std::string::npos);
    EXPECT_EQ(clusters[1]->energy_obj, c.matched) << c.entry;
    EXPECT_EQ(clusters[1]->name_common, c.name_common) << c.entry;
  }
}

TEST_F(StructureMatch, ExcludedTypesAndAnEmptyDirectory) {
  grid::Structure lines_only;
  add(lines_only, "ЛЭП", "ВЛ 110 кВ Северная - Южная", 110);
  clusters[0]->name_common = "Северная";
  test::ScriptedAi ai;
  add_info_from_structure(clusters, lines_only, graph, 65, 100, &ai, {ClusterType::PowerLine});
  ASSERT_EQ(ai.prompts.size(), 1u);
  EXPECT_NE(ai.prompts[0].second.find("(справочник пуст для данного типа и напряжения)"), std::string::npos);
  EXPECT_EQ(clusters[2]->name_structure, "");
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
}

}  // namespace
}  // namespace velto::graph
