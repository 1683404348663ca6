/*
 * Follows a cluster through its steps: finding, neighbours, type, name, elements, merging and the
 * choice of main nodes. The finder groups nodes joined by transformers and switches, while line
 * branches separate the groups and later make them neighbours. Type decides how the common name is
 * built, and that name in turn feeds the rating of main nodes, so tests of a late step set the
 * earlier results by hand. Order matters in many checks: it follows insertion into the graph, not
 * node numbers.
 */
#include "domain/graph/energy_cluster.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "domain/graph/cluster_finders.h"
#include "domain/graph/graph_fixture.h"

namespace velto::graph {
namespace {

using test::branch;
using test::node;

std::vector<NodeKey> keys(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

// Substation 1-2-3 (a transformer and a switch), a line 1-4-6 through transit node 4, node 5 alone,
// node 6 a dead end of the line.
GraphNX small_grid() {
  GraphNX graph;
  // Node 6 is added first so that insertion order and number order differ; its cluster therefore
  // comes out first and gets the id 1.
  node(graph, 6, "Конец", 110);
  node(graph, 1, "ПС Южная 110 кВ", 110);
  node(graph, 4, "Отпайка", 110);
  node(graph, 2, "Южная 10", 10);
  node(graph, 3, "Южная 10 2", 10);
  node(graph, 5, "Один", 110);
  branch(graph, 2, 3, 2);
  branch(graph, 1, 4, 0);
  branch(graph, 1, 2, 1);
  branch(graph, 4, 6, 0);
  // A second transformer parallel to 1-2, kept apart by its parallel number 2.
  branch(graph, 1, 2, 1, 2);
  return graph;
}

TEST(EnergyClusters, FoundInNodeOrderWithTheirBranchesNeighboursAndTypes) {
  const GraphNX graph = small_grid();
  const Clusters clusters = find_energy_clusters(graph, ClusterKind::Rg2);
  ASSERT_EQ(clusters.size(), 4u);
  EXPECT_EQ(clusters[0]->nodes, keys({"6"}));
  EXPECT_EQ(clusters[1]->cluster_id, "2");
  EXPECT_EQ(clusters[1]->nodes, keys({"1", "2", "3"}));
  // Branches are listed in graph order, which puts 2-3 first, and both parallel transformers are
  // kept.
  EXPECT_EQ(clusters[1]->edges.items(), (std::vector<EdgeKey>{{"2", "3", 0}, {"1", "2", 0}, {"1", "2", 2}}));
  EXPECT_EQ(clusters[2]->nodes, keys({"4"}));
  EXPECT_EQ(clusters[3]->nodes, keys({"5"}));

  find_adjacent_clusters(clusters, graph);
  // Neighbours follow the order of the branches: 1-4 was added before 4-6, so the substation
  // precedes the dead end.
  EXPECT_EQ(clusters[2]->adjacent_clusters.items(), (std::vector<EnergyCluster*>{clusters[1].get(), clusters[0].get()}));
  EXPECT_TRUE(clusters[3]->adjacent_clusters.empty());

  EXPECT_EQ(clusters[0]->get_type(graph), ClusterType::Point);      // dead end
  EXPECT_EQ(clusters[1]->get_type(graph), ClusterType::Point);      // transformers
  EXPECT_EQ(clusters[2]->get_type(graph), ClusterType::PowerLine);  // transit node
  EXPECT_EQ(clusters[3]->get_type(graph), ClusterType::PowerLine);  // no branch at all
  EXPECT_EQ(dynamic_cast<EnergyClusterRg2*>(clusters[0].get()) != nullptr, true);
  EXPECT_EQ(get_dict_node_cluster(clusters).at("3"), clusters[1].get());

  EnergyClusterRg2 empty("9", {});
  try {
    empty.get_type(graph);
    // If get_type returns normally, this line makes the test fail; without it a missing exception
    // would go unnoticed.
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Кластер 9 не содержит узлов.");
  }
}

TEST(EnergyClusters, ALoadedNodeBetweenTwoLinesIsAPoint) {
  GraphNX graph;
  node(graph, 1, "А", 110);
  node(graph, 2, "Б", 110, {{"pn", Value(5.0)}});
  node(graph, 3, "В", 110, {{"pn", Value(0.0)}});
  branch(graph, 1, 2, 0);
  branch(graph, 2, 3, 0);
  // This closes a ring in which every node has two line branches, so no dead end interferes. The
  // load alone makes node 2 a point, and pn = 0 on node 3 counts as no load.
  branch(graph, 3, 1, 0);
  const Clusters clusters = find_energy_clusters(graph, ClusterKind::Rg2);
  EXPECT_EQ(clusters[1]->get_type(graph), ClusterType::Point);
  EXPECT_EQ(clusters[2]->get_type(graph), ClusterType::PowerLine);
}

TEST(EnergyClusters, LocalNames) {
  struct Case {
    std::vector<std::string> names;
    std::string point_name;
  };
  // The word found most often wins, in lower case. Voltages, "ПС" and bus numbers do not qualify,
  // so the fourth row gives an empty name. In the last row one string is enough: underscore,
  // colon, comma and exclamation mark split words, and "Озёрная" occurs twice.
  const std::vector<Case> cases{
      {{"ПС Южная 110 кВ", "Южная 10"}, "южная"},
      {{"Северная Лесная", "Лесная Северная"}, "северная"},  // same count and length: first met
      {{"Лес Бор-2", "Бор Лес"}, "лес"},
      {{"ПС 110 кВ", "  ", "1-2-3 сш"}, ""},
      {{"Т_Озёрная:ТЭЦ,Озёрная!"}, "озёрная"},
  };
  for (const Case& c : cases) {
    GraphNX graph;
    EnergyClusterRg2 cluster("1", {});
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      node(graph, static_cast<int>(i + 1), c.names[i], 110);
      cluster.nodes.push_back(std::to_string(i + 1));
    }
    // The type is set by hand because naming depends on it: a point takes a common word, a line
    // the common text with its case kept.
    cluster.type_ = ClusterType::Point;
    EXPECT_EQ(cluster.get_common_name_patterns(graph), c.point_name) << c.names[0];
  }

  GraphNX graph;
  node(graph, 1, "Южная-Лесная 1", 110, {{"dname", Value(std::string("ВЛ Южная-Лесная"))}});
  node(graph, 2, "Отп. Южная-Лесная", 110);
  node(graph, 3, "", 110);
  EnergyClusterRg2 line("1", {"1", "2"});
  line.type_ = ClusterType::PowerLine;
  // A dname is preferred to the name: node 1 is reported as "ВЛ Южная-Лесная", not "Южная-Лесная
  // 1".
  EXPECT_EQ(line.get_node_names(graph), (std::vector<std::string>{"ВЛ Южная-Лесная", "Отп. Южная-Лесная"}));
  // The leading space is part of the longest text the two names share, and it is not trimmed.
  EXPECT_EQ(line.get_common_name_patterns(graph), " Южная-Лесная");
  EnergyClusterRg2 nameless("2", {"1", "3"});
  nameless.type_ = ClusterType::PowerLine;
  // The empty name of node 3 shares no text with node 1, so the line gets no common name.
  EXPECT_EQ(nameless.get_common_name_patterns(graph), "");
}

TEST(EnergyClusters, BareTransformerMarks) {
  // The whole text has to be a mark. Cyrillic and Latin letters both pass, in either case, but a
  // further word as in "Т-1 Южная" makes it a real name.
  for (const char* mark : {"АТ", "1 АТ", "АТ-1", "АТГ2", "Т-1", "T1", "at 3", "Тё"}) {
    EXPECT_TRUE(BaseTrans::check_name_trans(mark)) << mark;
  }
  for (const char* name : {"Т-1 Южная", "ТР-1", ""}) EXPECT_FALSE(BaseTrans::check_name_trans(name)) << name;
}

TEST(EnergyClusters, ElementsOfASubstation) {
  GraphNX graph;
  // The voltages are equal throughout, so the star point can be told by the branches and their ktr
  // values alone.
  for (int ny : {1, 2, 3, 4, 5, 6}) node(graph, ny, "Узел", 110);
  // Star point 4 of a three-winding transformer 1-4 (ktr 1), 4-2, 4-3; a transformer 1-5 and a switch 5-6.
  branch(graph, 1, 4, 1, 0, {{"ktr", Value(1.0)}});
  branch(graph, 4, 2, 1, 0, {{"ktr", Value(0.5)}});
  branch(graph, 4, 3, 1);
  branch(graph, 1, 5, 1);
  branch(graph, 5, 6, 2);
  const Clusters clusters = find_energy_clusters(graph, ClusterKind::Tkz);
  ASSERT_EQ(clusters.size(), 1u);
  clusters[0]->create_manager_element_cluster(graph);
  const auto& manager = *clusters[0]->manager_element_cluster;
  EXPECT_EQ(manager.get_trans_middle_nodes(), keys({"4"}));
  const auto all = manager.get_elements();
  // Five branches give three elements: the star's three branches form one transformer and are not
  // counted again as two-winding ones.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->display_name(), "Трехобмотный трансформатор");
  EXPECT_EQ(all[0]->edges.size(), 3u);
  EXPECT_EQ(all[1]->display_name(), "Двухобмотный трансформатор");
  EXPECT_EQ(all[1]->nodes, keys({"1", "5"}));
  EXPECT_EQ(all[2]->display_name(), "Выключатель");
  EXPECT_EQ(manager.get_info(), "Трехобмотный трансформатор: 1\nДвухобмотный трансформатор: 1\nВыключатель: 1");

  // Two windings with ktr 1: no three-winding transformer, three two-winding ones.
  graph.get_data("4", "2", 0)["ktr"] = Value(1.0);
  // Elements are worked out when the manager is created, so a changed ktr needs a new manager. The
  // reference taken above belongs to the first one, hence the access through the cluster below.
  clusters[0]->create_manager_element_cluster(graph);
  EXPECT_TRUE(clusters[0]->manager_element_cluster->get_trans_middle_nodes().empty());
  // The three former star branches plus transformer 1-5 make four.
  EXPECT_EQ(clusters[0]->manager_element_cluster->get_elements(NameElementCluster::TRANS_TWO).size(), 4u);

  EnergyClusterRg2 line("7", {"1", "2"});
  line.edges.insert({"1", "4", 0});
  line.edges_outside.insert({"2", "9", 0});
  line.create_manager_element_cluster(graph);
  const auto elements = line.manager_element_cluster->get_elements();
  ASSERT_EQ(elements.size(), 1u);
  // A line is a single element; its inner branches come first, followed by those leading outside.
  EXPECT_EQ(elements[0]->all_edges(), (std::vector<EdgeKey>{{"1", "4", 0}, {"2", "9", 0}}));
  EnergyClusterRg2 bare("8", {"6"});
  bare.create_manager_element_cluster(graph);
  EXPECT_EQ(bare.manager_element_cluster->get_info(), "Элементы кластера отсутствуют");
}

TEST(EnergyClusters, MergingJoinsPartsAndDropsTheirMutualNeighbourhood) {
  const GraphNX graph = small_grid();
  Clusters clusters = find_energy_clusters(graph, ClusterKind::Tkz);
  find_adjacent_clusters(clusters, graph);
  clusters[0]->name_common = "конец";
  // The parts are neighbours of each other, and that link must not survive as the merged cluster
  // neighbouring itself; the substation remains. The class of the parts is kept, while name and
  // type are left empty, since those of one part need not fit the whole.
  const auto merged = EnergyCluster::merge_clusters({clusters[0].get(), clusters[2].get()});
  EXPECT_NE(dynamic_cast<EnergyClusterTkz*>(merged.get()), nullptr);
  EXPECT_EQ(merged->cluster_id, "1+3");
  EXPECT_EQ(merged->nodes, keys({"6", "4"}));
  EXPECT_EQ(merged->adjacent_clusters.items(), (std::vector<EnergyCluster*>{clusters[1].get()}));
  EXPECT_TRUE(merged->name_common.empty());
  EXPECT_FALSE(merged->type_);
}

TEST(EnergyClusters, MainNodeOfEachVoltageClass) {
  GraphNX graph;
  node(graph, 1, "Южная 110 2сш", 110);
  node(graph, 2, "Южная 110 1сш", 110);
  node(graph, 3, "Южная 10", 10);
  node(graph, 4, "Южная 220", 220);
  node(graph, 5, "Звезда", 220);
  node(graph, 6, "Южная 220 откл", 220, {{"sta", Value(std::int64_t{1})}});
  branch(graph, 1, 2, 2);
  branch(graph, 2, 3, 1);
  branch(graph, 4, 2, 1);
  branch(graph, 4, 5, 2);
  branch(graph, 4, 6, 2);
  EnergyClusterTkz cluster("1", {"1", "2", "3", "4", "5", "6"});
  for (std::size_t e = 0; e < graph.edge_count(); ++e) cluster.edges.insert(graph.edge_key(e));
  cluster.name_common = "южная";
  // A lower rating is better. The figures fit 1.0 less 0.1 for "1сш" and less 0.05 for "сек", so
  // having both gives 0.85. A name without the cluster's common name gets 2.0 and goes last.
  EXPECT_DOUBLE_EQ(cluster.get_rating_node_for_na("Южная 110 1сш"), 0.9);
  EXPECT_DOUBLE_EQ(cluster.get_rating_node_for_na("Южная сек 1"), 0.95);
  EXPECT_DOUBLE_EQ(cluster.get_rating_node_for_na("Южная 1сш сек"), 0.85);
  EXPECT_DOUBLE_EQ(cluster.get_rating_node_for_na("Звезда"), 2.0);

  const auto na = cluster.get_node_for_na(graph);
  ASSERT_TRUE(na);
  // Group 1 holds the best node of each voltage, 110 kV before 220 kV, and group 2 the next best.
  // Node 3 at 10 kV and node 6 with sta = 1 appear in neither.
  EXPECT_EQ(na->at(1), keys({"2", "4"}));
  EXPECT_EQ(na->at(2), keys({"1", "5"}));

  // The key is cluster id and voltage, so the choice affects 220 kV alone: node 5 moves to the
  // front and node 4 falls to the second group. The argument 7 is the number of the first group.
  const NodeChoices ai{{{"1", 220.0}, "5"}};
  const auto chosen = cluster.get_node_for_na(graph, 35, 7, &ai);
  EXPECT_EQ(chosen->at(7), keys({"2", "5"}));
  EXPECT_EQ(chosen->at(8), keys({"1", "4"}));

  GraphNX lone;
  node(lone, 1, "Т-10", 110);
  node(lone, 2, "Т-10 ш", 110);
  branch(lone, 1, 2, 2);
  EnergyClusterTkz one("1", {"1"});
  one.name_common = "т-10";
  // This cluster has a name, so it is the single node that leaves it without a result.
  EXPECT_FALSE(one.get_node_for_na(lone));
  EnergyClusterTkz two("2", {"1", "2"});
  two.edges.insert({"1", "2", 0});
  two.name_common = "т-10";
  EXPECT_TRUE(two.get_node_for_na(lone));
  EnergyClusterTkz nameless("3", {"1", "2"});
  nameless.edges.insert({"1", "2", 0});
  // Nodes and branch match the previous cluster; without a common name no result is given.
  EXPECT_FALSE(nameless.get_node_for_na(lone));
}

}  // namespace
}  // namespace velto::graph
