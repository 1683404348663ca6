/*
 * Runs the two batched AI steps against ScriptedAi, which hands out queued answers and records the
 * prompts it receives, to show which answer entries are accepted. Line names are written straight
 * into name_common of the clusters. Main-node answers come back as a map keyed by cluster id and
 * voltage, which get_node_for_na then puts ahead of its own ranking. Entries that cannot be
 * resolved are dropped without failing the batch.
 */
#include "domain/graph/cluster_ai_steps.h"

#include <gtest/gtest.h>

#include "domain/graph/fake_ai.h"
#include "domain/graph/graph_fixture.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::graph {
namespace {

using nlohmann::json;
using test::branch;
using test::node;

// The message collector is static and shared by the whole process, so it is cleared on both sides
// of a test; otherwise the exact counts below would include messages of earlier tests.
class ClusterAiSteps : public ::testing::Test {
 protected:
  void SetUp() override { CalcMessagesCollector::clear(); }
  void TearDown() override { CalcMessagesCollector::clear(); }
};

TEST_F(ClusterAiSteps, LineNamesTakeOnlyEntriesOfTheChunk) {
  GraphNX graph;
  node(graph, 1, "Южная-Лесная отп", 110);
  node(graph, 2, "", 110);
  node(graph, 3, "Бор", 110);
  node(graph, 4, "", 110);
  // The first cluster lists its nameless node 2 before node 1, which is why the prompt numbers its
  // one name as 2. The second cluster has no name to send, so line_index 2 in an answer means
  // lines[2], not lines[1].
  Clusters lines{std::make_shared<EnergyClusterRg2>("1", std::vector<NodeKey>{"2", "1"}),
                 std::make_shared<EnergyClusterRg2>("2", std::vector<NodeKey>{"4"}),
                 std::make_shared<EnergyClusterRg2>("3", std::vector<NodeKey>{"3"})};
  test::ScriptedAi ai;
  // Two lines are sent, so indexes 0 and 3 are out of range. A blank name is ignored, and so is an
  // index given as text; one entry of the five is usable, and its name is trimmed.
  ai.answers.push_back(json::parse(
      R"([{"line_index": 0, "name": "Ноль"}, {"line_index": 3, "name": "Лишняя"}, {"line_index": 2, "name": "  Бор  "},
          {"line_index": 1, "name": " "}, {"line_index": "1", "name": "Текст"}])"));
  ai_batch_line_names(lines, graph, ai);
  ASSERT_EQ(ai.prompts.size(), 1u);
  EXPECT_EQ(ai.prompts[0].first, "cluster_line_name");
  // The nameless cluster is not sent; positions of nameless nodes are skipped, not renumbered.
  EXPECT_NE(ai.prompts[0].second.find("ЛЭП 1:\n  2. Южная-Лесная отп\n\nЛЭП 2:\n  1. Бор"), std::string::npos);
  EXPECT_EQ(lines[0]->name_common, "");
  EXPECT_EQ(lines[2]->name_common, "Бор");
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);

  // An unavailable helper is not called, so the prompt count stays at 1.
  ai.available = false;
  ai_batch_line_names(lines, graph, ai);
  EXPECT_EQ(ai.prompts.size(), 1u);
}

// Cluster "1" named «южная» with two 110 kV candidates 567 and 12 and one 220 kV node.
GraphNX candidates(Clusters& clusters) {
  GraphNX graph;
  // Node 12 comes first both by number and by insertion, yet the prompt lists 567 first:
  // candidates are sorted by rating, and "1сш" ranks ahead of "2сш".
  node(graph, 12, "Южная 110 2сш", 110);
  node(graph, 567, "Южная 110 1сш", 110);
  node(graph, 3, "Южная 220", 220);
  branch(graph, 12, 567, 2);
  branch(graph, 567, 3, 1);
  auto cluster = std::make_shared<EnergyClusterTkz>("1", std::vector<NodeKey>{"12", "567", "3"});
  for (std::size_t e = 0; e < graph.edge_count(); ++e) cluster->edges.insert(graph.edge_key(e));
  cluster->name_common = "южная";
  clusters.push_back(cluster);
  return graph;
}

TEST_F(ClusterAiSteps, MainNodeAnswersResolveByNyThenByIndex) {
  struct Case {
    std::string entry;
    std::optional<NodeKey> chosen;
  };
  // A ny that is present and not null settles the entry, so an unknown 99 discards it even though
  // index 1 would be valid. Without ny, index is tried both as a position and as a node number: 2
  // is the second candidate, node 12, while 567 exceeds the list and matches a node. Index 5
  // matches neither, and object 2 was never sent.
  const std::vector<Case> cases{
      {R"({"object_index": 1, "ny": 12})", "12"},
      {R"({"object_index": 1, "ny": "12"})", "12"},
      {R"({"object_index": 1, "ny": 99, "index": 1})", std::nullopt},  // no fall-back once ny is given
      {R"({"object_index": 1, "ny": null, "index": 567})", "567"},
      {R"({"object_index": 1, "index": 2})", "12"},                    // a position in the sorted list
      {R"({"object_index": 1, "index": "x"})", std::nullopt},
      {R"({"object_index": 1, "index": 5})", std::nullopt},
      {R"({"object_index": 2, "ny": 12})", std::nullopt},
  };
  for (const Case& c : cases) {
    Clusters clusters;
    const GraphNX graph = candidates(clusters);
    test::ScriptedAi ai;
    ai.answers.push_back(json::array({json::parse(c.entry)}));
    const NodeChoices choices = ai_batch_node_for_na(clusters, graph, ai);
    ASSERT_EQ(ai.prompts.size(), 1u);
    EXPECT_NE(ai.prompts[0].second.find("Объект 1 \"южная\" (u_nom=110.0 кВ):\n  1. ny=567 name=Южная 110 1сш\n"
                                        "  2. ny=12 name=Южная 110 2сш"),
              std::string::npos);
    if (c.chosen) {
      ASSERT_EQ(choices.size(), 1u) << c.entry;
      EXPECT_EQ(choices.at({"1", 110.0}), *c.chosen) << c.entry;
      // The cast holds because candidates() creates an EnergyClusterTkz. Passing the choice on
      // shows that it leads group 1, even when it is node 12, which the local order puts second.
      const auto na = static_cast<EnergyClusterTkz&>(*clusters[0]).get_node_for_na(graph, 35, 1, &choices);
      EXPECT_EQ(na->at(1).front(), *c.chosen);
    } else {
      EXPECT_TRUE(choices.empty()) << c.entry;
    }
  }
}

TEST_F(ClusterAiSteps, NoAnswerOrNoCandidatesKeepTheLocalChoice) {
  Clusters clusters;
  const GraphNX graph = candidates(clusters);
  // No answer is queued, so the prompt goes out, nothing comes back and one message is recorded.
  test::ScriptedAi silent;
  EXPECT_TRUE(ai_batch_node_for_na(clusters, graph, silent).empty());
  EXPECT_EQ(silent.prompts.size(), 1u);
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  test::ScriptedAi unused;
  // A limit of 200 removes the two 110 kV nodes; the single 220 kV node leaves nothing to choose,
  // so no prompt is sent.
  EXPECT_TRUE(ai_batch_node_for_na(clusters, graph, unused, 200).empty());
  EXPECT_TRUE(unused.prompts.empty());
}

}  // namespace
}  // namespace velto::graph
