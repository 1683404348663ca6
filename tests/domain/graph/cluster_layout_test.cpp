/*
 * Pins the exact coordinates given by the two layout stages: layout_cluster_nodes places nodes
 * inside one cluster, and place_clusters then sets the centres of whole clusters from their sizes,
 * map anchors and neighbour pairs. ClusterPlane is also driven one push or pull at a time, so the
 * arithmetic of a single step can be checked. The last part covers cluster_anchor_meters, which
 * yields anchor points in metres. The expected numbers come from the default spacings, so changing
 * a default changes them; y grows downwards.
 */
#include "domain/graph/cluster_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "domain/graph/cluster_placement.h"
#include "domain/grid/energy_objects.h"
#include "graph_fixture.h"

namespace velto::graph {
namespace {

using test::branch;
using test::node;

// These are the tip values given to branch(): 0 for a line and 1 for a transformer.
constexpr int kLayoutLine = 0;
constexpr int kTransformer = 1;

// A point cluster of the given nodes holding every branch among them, with its elements.
std::unique_ptr<EnergyClusterRg2> point_cluster(const GraphNX& graph, std::vector<NodeKey> nodes) {
  auto cluster = std::make_unique<EnergyClusterRg2>("1", nodes);
  const std::set<NodeKey> members(nodes.begin(), nodes.end());
  for (std::size_t e = 0; e < graph.edge_count(); ++e) {
    const EdgeKey key = graph.edge_key(e);
    // A branch needs both ends inside to belong to the cluster. Those leading out remain in the
    // graph, where branch_count still sees them.
    if (members.contains(key.ip) && members.contains(key.iq)) cluster->edges.insert(key);
  }
  cluster->type_ = ClusterType::Point;
  // The element manager is built last, once the cluster has its branches and type; the transformer
  // layout depends on the star points it finds.
  cluster->create_manager_element_cluster(graph);
  return cluster;
}

void expect_at(const ClusterLayout& layout, const NodeKey& key, GridPoint expected) {
  const auto found = layout.positions.find(key);
  // ASSERT stops this helper before the end iterator is dereferenced, but the calling test goes
  // on.
  ASSERT_NE(found, layout.positions.end()) << key;
  EXPECT_DOUBLE_EQ(found->second.x, expected.x) << key;
  EXPECT_DOUBLE_EQ(found->second.y, expected.y) << key;
}

TEST(ClusterLayout, LineNodesInNodeOrderAlongARow) {
  GraphNX graph;
  // The graph is empty, so a line is laid out from its keys alone. Numbers are ordered by value
  // and come before text: 3, 12, A, at steps of 15.
  EnergyClusterRg2 line("7", {"12", "A", "3"});
  line.type_ = ClusterType::PowerLine;
  const ClusterLayout layout = layout_cluster_nodes(line, graph);
  expect_at(layout, "3", {0, 0});
  expect_at(layout, "12", {15, 0});
  expect_at(layout, "A", {30, 0});
  EXPECT_DOUBLE_EQ(layout.width(), 30);
  EXPECT_DOUBLE_EQ(layout.height(), 0);

  EnergyClusterRg2 empty("8", {});
  const ClusterLayout none = layout_cluster_nodes(empty, graph);
  EXPECT_TRUE(none.positions.empty());
  // An empty cluster has a box at zero, so its size can be used without a special case.
  EXPECT_DOUBLE_EQ(none.bbox().max_x, 0);
}

TEST(ClusterLayout, TwoTransformersFromOneNodeShareIt) {
  GraphNX graph;
  node(graph, 1, "ПС 110", 110);
  node(graph, 2, "ПС 10 1с", 10);
  node(graph, 3, "ПС 10 2с", 10);
  branch(graph, 1, 2, kTransformer);
  branch(graph, 1, 3, kTransformer);
  auto cluster = point_cluster(graph, {"1", "2", "3"});
  const ClusterLayout layout = layout_cluster_nodes(*cluster, graph);
  // The shared 110 kV node is centred over its two 10 kV nodes: (0 + 15) / 2 = 7.5. Voltage bands
  // run downwards from the highest, 14 apart.
  expect_at(layout, "1", {7.5, 0});
  expect_at(layout, "2", {0, 14});
  expect_at(layout, "3", {15, 14});
}

TEST(ClusterLayout, ThreeWindingMiddlePointAndItsLowVoltageNode) {
  GraphNX graph;
  node(graph, 1, "ПС 220", 220);
  node(graph, 2, "ПС 110", 110);
  node(graph, 3, "ПС 10", 10);
  node(graph, 4, "ПС нейтраль", 220);
  branch(graph, 1, 4, kTransformer, 0, {{"ktr", Value(1.0)}});
  branch(graph, 4, 2, kTransformer, 0, {{"ktr", Value(0.5)}});
  branch(graph, 4, 3, kTransformer, 0, {{"ktr", Value(0.05)}});
  auto cluster = point_cluster(graph, {"1", "2", "3", "4"});
  // The coordinates below depend on node 4 being recognised as the star point, so the test stops
  // here if it is not.
  ASSERT_EQ(cluster->manager_element_cluster->get_trans_middle_nodes(), std::vector<NodeKey>{"4"});
  const ClusterLayout layout = layout_cluster_nodes(*cluster, graph);
  expect_at(layout, "1", {0, 0});
  // The star point sits halfway between the 220 kV band at 0 and the 110 kV band at 14. Its
  // low-voltage node hangs beside it, 6 to the right and 3 below, and takes no band of its own.
  expect_at(layout, "4", {0, 7});
  expect_at(layout, "2", {0, 14});
  expect_at(layout, "3", {6, 10});

  // With three branches the low-voltage node stays in its own band.
  node(graph, 5, "ТСН", 10);
  node(graph, 6, "ТСН 2", 10);
  branch(graph, 3, 5, kLayoutLine);
  branch(graph, 3, 6, kLayoutLine);
  // Nodes 5 and 6 are outside the cluster, so the new branches reach the layout through the graph
  // alone. Node 3 now has three, and moves to the third band: 2 × 14 = 28.
  expect_at(layout_cluster_nodes(*cluster, graph), "3", {0, 28});
}

TEST(ClusterLayout, SingleBranchNodeOfItsVoltageIsAShuntColumn) {
  GraphNX graph;
  node(graph, 1, "ПС 110", 110);
  node(graph, 2, "ПС 10", 10);
  node(graph, 5, "ПС ШР 110", 110);
  branch(graph, 1, 2, kTransformer);
  branch(graph, 1, 5, kLayoutLine);
  auto cluster = point_cluster(graph, {"1", "2", "5"});
  const ClusterLayout layout = layout_cluster_nodes(*cluster, graph);
  expect_at(layout, "1", {0, 0});
  expect_at(layout, "2", {0, 14});
  // Node 5 shares the voltage of node 1 but has a single branch, so it leaves the 110 kV row for
  // the next column, half a band down.
  expect_at(layout, "5", {15, 7});
}

TEST(ClusterLayout, CloseBusesOfOneBandGoToTwoSubRows) {
  GraphNX graph;
  node(graph, 1, "Шины 1с", 110);
  node(graph, 2, "Шины 2с", 110);
  for (int far = 10; far < 18; ++far) {
    node(graph, far, "Соседняя", 110);
    // Nodes 10 to 13 join bus 1 and 14 to 17 join bus 2, giving both buses four branches. The far
    // nodes stay out of the cluster and affect it just through these counts.
    branch(graph, far < 14 ? 1 : 2, far, kLayoutLine);
  }
  auto cluster = point_cluster(graph, {"1", "2"});
  GrfLayoutSettings settings;
  settings.column_step = 10;  // free nodes start 10 apart, less than 6 + 4 + 4
  const ClusterLayout layout = layout_cluster_nodes(*cluster, graph, settings);
  expect_at(layout, "1", {0, 0});
  // The second bus keeps its column and drops 8 to a lower sub-row of the same band.
  expect_at(layout, "2", {10, 8});

  // A step of exactly 14 equals 6 + 4 + 4 and is already wide enough, so both buses stay in one
  // row.
  settings.column_step = 14;
  const ClusterLayout apart = layout_cluster_nodes(*cluster, graph, settings);
  expect_at(apart, "2", {14, 0});
}

TEST(ClusterLayout, BranchCountCountsBothDirectionsAndParallels) {
  GraphNX graph;
  node(graph, 1, "А", 110);
  node(graph, 2, "Б", 110);
  branch(graph, 1, 2, kLayoutLine, 0);
  branch(graph, 1, 2, kLayoutLine, 1);
  branch(graph, 2, 1, kLayoutLine, 2);
  EXPECT_EQ(branch_count(graph, "1"), 3u);
  // A node missing from the graph counts as having no branches; it is not an error.
  EXPECT_EQ(branch_count(graph, "9"), 0u);
}

std::map<std::string, ClusterSize> squares(const std::vector<std::string>& ids, double side) {
  std::map<std::string, ClusterSize> sizes;
  for (const auto& id : ids) sizes[id] = {side, side};
  return sizes;
}

TEST(ClusterPlacement, UnanchoredClustersOnAGridOfRoundedSquareRootColumns) {
  // The square roots 2.24, 2.65 and 1.41 round to 2, 3 and 1 columns.
  for (const auto& [count, columns] : std::vector<std::pair<int, std::size_t>>{{5, 2}, {7, 3}, {2, 1}}) {
    std::vector<std::string> ids;
    for (int i = 1; i <= count; ++i) ids.push_back(std::to_string(i));
    const ClusterCentres centres = place_clusters(ids, squares(ids, 1), {}, {});
    std::set<double> xs;
    for (const auto& [id, p] : centres) xs.insert(p.x);
    EXPECT_EQ(xs.size(), columns) << count;
    EXPECT_EQ(centres.at("1"), (GridPoint{0, 0}));
    // Cells are 13 apart, the side 1 plus a clearance of 12. With one column the second cluster
    // goes below the first instead of beside it.
    EXPECT_EQ(centres.at("2"), (GridPoint{columns == 1 ? 0 : 13.0, columns == 1 ? 13.0 : 0})) << count;
  }
}

TEST(ClusterPlacement, ComponentsListedFromTheirLeastMember) {
  // Component {"b", "7"} starts at 7; components ordered by that member's text: "10" before "7".
  const std::vector<std::string> ids{"b", "10", "7", "c"};
  const ClusterCentres centres = place_clusters(ids, squares(ids, 1), {}, {{"b", "7"}});
  // Four clusters make two columns filled row by row in the order 10, 7, b, c. The pair {"b", "7"}
  // keeps those two consecutive, which puts b at the start of the second row.
  EXPECT_EQ(centres.at("10"), (GridPoint{0, 0}));
  EXPECT_EQ(centres.at("7"), (GridPoint{13, 0}));
  EXPECT_EQ(centres.at("b"), (GridPoint{0, 13}));
  EXPECT_EQ(centres.at("c"), (GridPoint{13, 13}));
}

TEST(ClusterPlacement, OnePushMovesBothHalfTheSmallerOverlap) {
  const std::vector<std::string> ids{"1", "2"};
  ClusterPlane plane(ids, squares(ids, 10));
  plane.centre("1") = {0, 0};
  plane.centre("2") = {5, 0};
  // Two squares of side 10 need 10 + 12 = 22 between centres and have 5, so they overlap by 17
  // along x and both move 8.5. Along y the overlap is the full 22, so the push goes along x.
  EXPECT_DOUBLE_EQ(plane.sweep(), 8.5);
  EXPECT_DOUBLE_EQ(plane.centre("1").x, -8.5);
  EXPECT_DOUBLE_EQ(plane.centre("2").x, 13.5);
  EXPECT_DOUBLE_EQ(plane.centre("2").y, 0);
  // The centres are now exactly 22 apart, which no longer counts as an overlap; a repeated sweep
  // can therefore end with zero.
  EXPECT_DOUBLE_EQ(plane.sweep(), 0);
}

TEST(ClusterPlacement, OnePullClosesPartOfTheGap) {
  const std::vector<std::string> ids{"1", "2"};
  ClusterPlane plane(ids, squares(ids, 10));
  plane.centre("1") = {0, 0};
  plane.centre("2") = {100, 0};
  // The facing edges are 90 apart. The centres come 39 closer in total, and the return value is
  // the 19.5 that one cluster moved, not the sum.
  EXPECT_DOUBLE_EQ(plane.pull("1", "2", {}), 19.5);
  EXPECT_DOUBLE_EQ(plane.centre("1").x, 19.5);
  EXPECT_DOUBLE_EQ(plane.centre("2").x, 80.5);

  plane.centre("1") = {0, 0};
  plane.centre("2") = {100, 0};
  // The set names clusters that must not move. The free one then covers the full 39 by itself, and
  // with both fixed nothing moves.
  EXPECT_DOUBLE_EQ(plane.pull("1", "2", {"1"}), 39);
  EXPECT_DOUBLE_EQ(plane.centre("1").x, 0);
  EXPECT_DOUBLE_EQ(plane.centre("2").x, 61);
  EXPECT_DOUBLE_EQ(plane.pull("1", "2", {"1", "2"}), 0);

  plane.centre("2") = {50, 0};  // gap 40 is left alone
  EXPECT_DOUBLE_EQ(plane.pull("1", "2", {}), 0);
}

TEST(ClusterPlacement, AnchoredGeographyScaledAndKeptWithoutMerging) {
  const std::vector<std::string> ids{"1", "2", "3"};
  const std::map<std::string, std::optional<grid::MercatorPoint>> anchors{
      {"1", grid::MercatorPoint{0, 0}}, {"2", grid::MercatorPoint{1000, 0}}, {"3", grid::MercatorPoint{0, 2000}}};
  // Step 3 × (10 + 12) = 66 for the upper median nearest distance 1000; north is up.
  const ClusterCentres centres = place_clusters(ids, squares(ids, 10), anchors, {{"1", "3"}}, SETTINGS, false);
  EXPECT_EQ(centres.at("1"), (GridPoint{0, 132}));
  EXPECT_EQ(centres.at("2"), (GridPoint{66, 132}));
  EXPECT_EQ(centres.at("3"), (GridPoint{0, 0}));

  // Merging spreads the geography over one characteristic distance only.
  const ClusterCentres merged = place_clusters(ids, squares(ids, 10), anchors, {{"1", "3"}});
  // The step is now 1 × (10 + 12) = 22 per 1000 m, so 2000 m gives 44.
  EXPECT_EQ(merged.at("1"), (GridPoint{0, 44}));
  EXPECT_EQ(merged.at("2"), (GridPoint{22, 44}));
}

TEST(ClusterPlacement, LooseClustersOnACircleAroundTheAnchored) {
  const std::vector<std::string> ids{"1", "2", "3"};
  // Cluster 2 has an empty anchor and cluster 3 has no entry; both count as loose. The only
  // anchored cluster becomes the origin, whatever its map position.
  const std::map<std::string, std::optional<grid::MercatorPoint>> anchors{{"1", grid::MercatorPoint{500, 500}},
                                                                           {"2", std::nullopt}};
  const ClusterCentres centres = place_clusters(ids, squares(ids, 10), anchors, {}, SETTINGS, false);
  // Two loose clusters: radius 66 × sqrt 2 around (0, 0), opposite each other.
  EXPECT_NEAR(centres.at("2").x, 66 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(centres.at("3").x, -66 * std::sqrt(2.0), 1e-9);
  EXPECT_EQ(centres.at("1"), (GridPoint{0, 0}));
}

TEST(ClusterPlacement, SingleClusterAtTheOriginWhateverItsAnchor) {
  const ClusterCentres centres =
      place_clusters({"5"}, squares({"5"}, 10), {{"5", grid::MercatorPoint{4e6, 7e6}}}, {});
  EXPECT_EQ(centres.at("5"), (GridPoint{0, 0}));
  EXPECT_TRUE(place_clusters({}, {}, {}, {}).empty());
}

}  // namespace
}  // namespace velto::graph

namespace velto::graph {
namespace {

grid::ObjectArgs object_args(const char* type, const char* name) {
  grid::ObjectArgs args;
  args.type_ = type;
  args.name = name;
  args.u_nom = Value(110.0);
  args.print_ = false;
  return args;
}

TEST(ClusterAnchor, PointOfTheMatchedObjectElseTheMeanOfItsLinePoints) {
  EnergyClusterRg2 cluster("1", {"1"});
  EXPECT_FALSE(cluster_anchor_meters(cluster));

  grid::Substation substation(object_args("Подстанция", "ПС 110 кВ Лесная"));
  cluster.energy_obj = &substation;
  EXPECT_FALSE(cluster_anchor_meters(cluster));  // no geography
  substation.geo = grid::GeoPoint(84.95, 56.48);
  const auto point = cluster_anchor_meters(cluster);
  ASSERT_TRUE(point);
  EXPECT_EQ(*point, grid::BaseGeo::transform_coordinates(84.95, 56.48));

  grid::PowerLines line(object_args("ЛЭП", "ВЛ 110 кВ Лесная - Южная"));
  // LatLon holds latitude first, while GeoPoint and transform_coordinates take longitude first;
  // that is why the arguments are swapped in the expected values below.
  line.all_geo.emplace_back(std::vector<grid::LatLon>{{56.0, 84.0}, {57.0, 85.0}});
  // A line part without geography must be passed over, neither failing nor shifting the mean.
  line.all_geo.emplace_back(std::nullopt);
  cluster.energy_obj = &line;
  const auto mean = cluster_anchor_meters(cluster);
  ASSERT_TRUE(mean);
  const auto a = grid::BaseGeo::transform_coordinates(84.0, 56.0);
  const auto b = grid::BaseGeo::transform_coordinates(85.0, 57.0);
  // The mean is taken over projected metres. Averaging the degrees first would give a different y,
  // since the projection is not linear in latitude.
  EXPECT_DOUBLE_EQ(mean->first, (a.first + b.first) / 2);
  EXPECT_DOUBLE_EQ(mean->second, (a.second + b.second) / 2);
}

}  // namespace
}  // namespace velto::graph
