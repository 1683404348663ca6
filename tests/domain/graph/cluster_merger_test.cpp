/*
 * Checks how ClusterMergerByLine joins neighbouring power-line clusters into one and records the
 * branches that lead out of them. The input always comes from found(), so clusters and their
 * adjacency are in place before merge() runs. Without a helper, adjacent line clusters are merged;
 * with one, a pair meeting at a junction is put to the AI, and an explicit refusal keeps it apart.
 * Cluster ids follow the order in which nodes were added to the graph, which explains the ids
 * expected here.
 */
#include "domain/graph/cluster_merger.h"

#include <gtest/gtest.h>

#include "domain/graph/fake_ai.h"
#include "domain/graph/graph_fixture.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::graph {
namespace {

using test::branch;
using test::node;

std::vector<EdgeKey> edge_list(const OrderedSet<EdgeKey>& set) { return set.items(); }

Clusters found(const GraphNX& graph) {
  Clusters clusters = find_energy_clusters(graph, ClusterKind::Rg2);
  // Adjacency is filled into the clusters just found, so this call has to come second.
  find_adjacent_clusters(clusters, graph);
  return clusters;
}

// Transit nodes 1 and 2 of the line from substation 10/11 to substation 20/21.
GraphNX chain() {
  GraphNX graph;
  // The transit nodes are added first and are joined by a line branch, so they start as separate
  // clusters "1" and "2"; the substations become "3" and "4".
  node(graph, 1, "Южная-Лесная 1", 110);
  node(graph, 2, "Южная-Лесная 2", 110);
  node(graph, 10, "Южная 110", 110);
  node(graph, 11, "Южная 10", 10);
  node(graph, 20, "Лесная 110", 110);
  node(graph, 21, "Лесная 10", 10);
  branch(graph, 10, 11, 1);
  branch(graph, 20, 21, 1);
  branch(graph, 10, 1, 0);
  branch(graph, 1, 2, 0);
  branch(graph, 2, 20, 0);
  return graph;
}

TEST(ClusterMerging, TransitNodesOfALineBecomeOneClusterWithItsOutsideBranches) {
  const GraphNX graph = chain();
  ClusterMergerByLine merger;
  const Clusters result = merger.merge(found(graph), ClusterKind::Rg2, graph);
  ASSERT_EQ(result.size(), 3u);
  const EnergyCluster& line = *result[0];
  EXPECT_EQ(line.cluster_id, "1+2");
  EXPECT_EQ(line.nodes, (std::vector<NodeKey>{"1", "2"}));
  EXPECT_EQ(edge_list(line.edges), (std::vector<EdgeKey>{{"1", "2", 0}}));
  // Outside branches keep the direction stored in the graph: the first one ends in the cluster and
  // the second starts there.
  EXPECT_EQ(edge_list(line.edges_outside), (std::vector<EdgeKey>{{"10", "1", 0}, {"2", "20", 0}}));
  // The name is the text both node names share, up to the differing digit, so the trailing space
  // stays.
  EXPECT_EQ(line.name_common, "Южная-Лесная ");
  EXPECT_NE(dynamic_cast<const EnergyClusterRg2*>(&line), nullptr);
  EXPECT_EQ(result[1]->cluster_id, "3");
  EXPECT_EQ(result[2]->cluster_id, "4");
  EXPECT_TRUE(result[1]->edges_outside.empty());
  // The substation's neighbour list must point at the merged cluster, not at the two parts it
  // replaced.
  EXPECT_EQ(result[1]->adjacent_clusters.items(), (std::vector<EnergyCluster*>{result[0].get()}));
}

TEST(ClusterMerging, AChainOfThreeAndLoneLineClusters) {
  GraphNX graph = chain();
  // Node 3 is added after the substations, so its cluster is numbered 5 and the merged id reads
  // 1+2+5.
  node(graph, 3, "Южная-Лесная 3", 110);
  branch(graph, 2, 3, 0);
  branch(graph, 3, 20, 0);
  const Clusters result = ClusterMergerByLine().merge(found(graph), ClusterKind::Rg2, graph);
  EXPECT_EQ(result[0]->cluster_id, "1+2+5");
  EXPECT_EQ(result[0]->nodes.size(), 3u);

  // No two line clusters side by side: the list is kept, the line cluster still gets its branches.
  GraphNX short_line;
  node(short_line, 10, "А", 110);
  node(short_line, 11, "А 10", 10);
  node(short_line, 1, "Отпайка", 110);
  node(short_line, 20, "Б", 110);
  node(short_line, 21, "Б 10", 10);
  branch(short_line, 10, 11, 1);
  branch(short_line, 20, 21, 1);
  branch(short_line, 10, 1, 0);
  branch(short_line, 1, 20, 0);
  const Clusters before = found(short_line);
  const Clusters kept = ClusterMergerByLine().merge(before, ClusterKind::Rg2, short_line);
  ASSERT_EQ(kept.size(), before.size());
  // The same object comes back, not a copy, so merge() writes the outside branches into the
  // clusters it was given.
  EXPECT_EQ(kept[1].get(), before[1].get());
  EXPECT_EQ(edge_list(kept[1]->edges_outside), (std::vector<EdgeKey>{{"10", "1", 0}, {"1", "20", 0}}));
  EXPECT_TRUE(kept[0]->edges_outside.empty());
}

// Tap 2 where three line branches meet, transit node 1 between substation 10 and the tap.
GraphNX tap() {
  GraphNX graph;
  node(graph, 1, "Южная-Лесная", 110);
  node(graph, 2, "Отпайка на Бор", 110);
  // The three substations and the two line clusters make five clusters, or four once the line
  // clusters are merged.
  for (int ny : {10, 20, 30}) {
    node(graph, ny, "ПС " + std::to_string(ny), 110);
    node(graph, ny + 1, "ПС " + std::to_string(ny) + " 10", 10);
    branch(graph, ny, ny + 1, 1);
  }
  branch(graph, 10, 1, 0);
  branch(graph, 1, 2, 0);
  branch(graph, 2, 20, 0);
  branch(graph, 2, 30, 0);
  return graph;
}

TEST(ClusterMerging, TheAiHelperMayKeepClustersApartAtAJunction) {
  // Messages go to a static collector, so it is emptied before and after the cases to keep them
  // out of other tests.
  CalcMessagesCollector::clear();
  struct Case {
    std::optional<std::string> answer;
    std::size_t clusters;
  };
  // Merging is the default, and a boolean false for an existing pair is what prevents it. The text
  // "да", an unknown pair number and a missing answer all end with four clusters.
  const std::vector<Case> cases{
      {R"([{"pair_index": 1, "merge": false}])", 5},
      {R"([{"pair_index": 1, "merge": "да"}])", 4},
      {R"([{"pair_index": 2, "merge": false}])", 4},  // no decision for the pair: merged
      {std::nullopt, 4},
  };
  for (const Case& c : cases) {
    // Graph and clusters are built anew for every case, because merge() changes the clusters
    // passed to it.
    const GraphNX graph = tap();
    test::ScriptedAi ai;
    if (c.answer) ai.answers.push_back(nlohmann::json::parse(*c.answer));
    const Clusters result = ClusterMergerByLine(&ai).merge(found(graph), ClusterKind::Rg2, graph);
    ASSERT_EQ(ai.prompts.size(), 1u);
    EXPECT_EQ(ai.prompts[0].first, "cluster_line_merge");
    EXPECT_NE(ai.prompts[0].second.find("Пара 1:\nКластер A:\n  1. Южная-Лесная\nКластер B:\n  1. Отпайка на Бор"),
              std::string::npos);
    ASSERT_EQ(result.size(), c.clusters) << c.answer.value_or("none");
    if (c.clusters == 5) {
      // The branch between the two stays outside of the cluster at its start node only.
      const auto& one = *result[0];
      const auto& two = *result[1];
      EXPECT_EQ(one.cluster_id, "1");
      EXPECT_EQ(edge_list(one.edges_outside), (std::vector<EdgeKey>{{"10", "1", 0}, {"1", "2", 0}}));
      EXPECT_EQ(edge_list(two.edges_outside), (std::vector<EdgeKey>{{"2", "20", 0}, {"2", "30", 0}}));
    } else {
      EXPECT_EQ(result[0]->cluster_id, "1+2");
    }
  }
  CalcMessagesCollector::clear();
}

TEST(ClusterMerging, AnUnavailableHelperIsNotAsked) {
  const GraphNX graph = tap();
  test::ScriptedAi ai;
  ai.available = false;
  const Clusters result = ClusterMergerByLine(&ai).merge(found(graph), ClusterKind::Rg2, graph);
  EXPECT_TRUE(ai.prompts.empty());
  // An unavailable helper is treated as no helper: the junction is merged, and no prompt is sent.
  EXPECT_EQ(result.size(), 4u);
}

}  // namespace
}  // namespace velto::graph
