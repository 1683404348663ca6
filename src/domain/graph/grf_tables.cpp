/*
 * Turns clusters and their graph into a node frame and a branch frame on an integer grid. Each
 * cluster is first laid out on its own; its size, anchor and neighbours then decide its centre,
 * and only with the centre can local positions become grid positions. The placed nodes feed the
 * branch pass, which with orthogonal routing also needs the attachment points of the buses worked
 * out before it. Nodes come from the clusters but branches from the whole graph, so a branch whose
 * end has no position is still written, without bends.
 */
#include "domain/graph/grf_tables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include <spdlog/logger.h>

#include "core/text/number_parse.h"
#include "core/error/error.h"
#include "domain/graph/cluster_layout.h"
#include "domain/graph/cluster_managers.h"
#include "domain/graph/cluster_placement.h"
#include "domain/graph/graph_log.h"
#include "domain/graph/recognize_rm.h"

namespace velto::graph {

// The x and y of each bend alternate, as the branch loop pushes them; MAX_IZG bends need 2 × 4 = 8
// names.
const std::vector<std::string>& IZG_COLUMNS() {
  static const std::vector<std::string> columns{"izg1_x", "izg1_y", "izg2_x", "izg2_y",
                                                "izg3_x", "izg3_y", "izg4_x", "izg4_y"};
  return columns;
}

// Row values are matched to these names by position, so a change of order here needs the same
// change where node_rows is filled.
const std::vector<std::string>& NODE_COLUMNS() {
  static const std::vector<std::string> columns{"ny", "k_x", "k_y", "npri"};
  return columns;
}

const std::vector<std::string>& VETV_COLUMNS() {
  static const std::vector<std::string> columns = [] {
    std::vector<std::string> list{"ip", "iq", "tip", "nizg"};
    list.insert(list.end(), IZG_COLUMNS().begin(), IZG_COLUMNS().end());
    return list;
  }();
  return columns;
}

namespace {

// Keys are texts in the graph but integers in the frames; one that does not parse ends the whole
// build with a ValueError.
std::int64_t whole_key(const NodeKey& key) {
  const auto value = text::try_parse_int(key);
  if (!value) throw ValueError("Номер узла не целый: " + key);
  return *value;
}

// Halves go to the even neighbour (the default rounding mode).
std::int64_t round_even(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

std::vector<ColumnKey> keys_of(const std::vector<std::string>& names) { return {names.begin(), names.end()}; }

// The parallel number comes after the bends because each branch row pushes it last, which makes 4
// + 8 + 1 = 13 columns.
std::vector<ColumnKey> grf_branch_keys() {
  std::vector<ColumnKey> keys = keys_of(VETV_COLUMNS());
  keys.emplace_back(PARALLEL_COLUMN);
  return keys;
}

// The position holds coordinates already rounded to whole steps, so the exact comparisons in the
// routing are reliable.
struct NodeRow {
  GridPoint position;
  bool bus = false;
};

std::vector<GridPoint> cleaned(std::vector<GridPoint> points) {
  points.erase(std::unique(points.begin(), points.end()), points.end());
  // The index stays put after an erase, because the point that moved up has to be tested with its
  // new neighbours. From (0,0), (0,2), (0,5), (3,5) the point (0,2) goes and the corner (0,5)
  // stays. The bound is written as i + 1 so that an empty list does not wrap around.
  for (std::size_t i = 1; i + 1 < points.size();) {
    const GridPoint& p = points[i - 1];
    const GridPoint& q = points[i];
    const GridPoint& r = points[i + 1];
    if ((p.x == q.x && q.x == r.x) || (p.y == q.y && q.y == r.y)) {
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return points;
}

}  // namespace

double bus_attachment_x(double bus_x, std::size_t k, std::size_t n, const GrfLayoutSettings& settings) {
  if (n == 1) return bus_x;
  const double half = settings.bus_half_width;
  // The bus is cut into n equal slots and the branch takes the middle of slot k, so it never sits
  // on the very end. With bus_x 10, half width 4 and n 4 the results are 7, 9, 11 and 13. k must
  // be below n.
  return bus_x - half + (static_cast<double>(k) + 0.5) / static_cast<double>(n) * 2 * half;
}

std::vector<GridPoint> orthogonal_bends(GridPoint from, GridPoint to, bool from_bus, bool to_bus, double a, double b) {
  std::vector<GridPoint> way;
  if (from_bus && to_bus) {
    const double m = (from.y + to.y) / 2;
    // The route leaves one bus vertically at a, crosses at half height and meets the other
    // vertically at b. From (0,0) to (10,14) with a 2 and b 9 the bends are (2,0), (2,7), (9,7)
    // and (9,14).
    way = {from, {a, from.y}, {a, m}, {b, m}, {b, to.y}, to};
  } else if (from_bus) {
    way = {from, {a, from.y}, {a, to.y}, to};
  } else if (to_bus) {
    way = {from, {b, from.y}, {b, to.y}, to};
  } else if (from.x == to.x || from.y == to.y) {
    way = {from, to};
  } else {
    // With no bus at either end one corner is enough: vertical first, then horizontal.
    way = {from, {from.x, to.y}, to};
  }
  way = cleaned(std::move(way));
  std::vector<GridPoint> bends;
  // The first and last points are the nodes themselves, not bends. The longest route has 6 points,
  // so its 4 bends just fit MAX_IZG.
  for (std::size_t i = 1; i + 1 < way.size() && bends.size() < static_cast<std::size_t>(MAX_IZG); ++i) {
    bends.push_back({way[i].x - from.x, way[i].y - from.y});
  }
  return bends;
}

GrfFrames build_grf_tables(const Clusters& clusters, const GraphNX& graph, const GrfLayoutSettings& settings,
                           bool merge) {
  std::vector<std::string> ids;
  std::map<std::string, ClusterSize> sizes;
  std::map<std::string, std::optional<grid::MercatorPoint>> anchors;
  std::vector<ClusterLayout> layouts;
  std::set<const EnergyCluster*> listed;
  std::size_t anchored = 0;
  for (const ClusterPtr& cluster : clusters) {
    layouts.push_back(layout_cluster_nodes(*cluster, graph, settings));
    ids.push_back(cluster->cluster_id);
    // Padding counts on both sides: a layout 30 wide with padding 2 asks for 34.
    sizes[cluster->cluster_id] = {layouts.back().width() + 2 * settings.padding,
                                  layouts.back().height() + 2 * settings.padding};
    anchors[cluster->cluster_id] = cluster_anchor_meters(*cluster);
    anchored += anchors[cluster->cluster_id].has_value();
    listed.insert(cluster.get());
  }
  std::vector<std::pair<std::string, std::string>> adjacency;
  std::set<std::pair<const EnergyCluster*, const EnergyCluster*>> paired;
  for (const ClusterPtr& cluster : clusters) {
    for (EnergyCluster* other : cluster->adjacent_clusters) {
      // A neighbour outside the given list has no size or anchor here, so it cannot take part in
      // the placement.
      if (other == cluster.get() || !listed.contains(other)) continue;
      // Two clusters may name each other: once (A, B) is stored, (B, A) is refused. The set is
      // used only for lookups, so the order of the pairs comes from the walk and not from
      // addresses.
      if (paired.contains({other, cluster.get()}) || !paired.insert({cluster.get(), other}).second) continue;
      adjacency.emplace_back(cluster->cluster_id, other->cluster_id);
    }
  }
  const ClusterCentres centres = place_clusters(ids, sizes, anchors, adjacency, settings, merge);

  Rows node_rows;
  std::map<NodeKey, NodeRow> placed;
  for (std::size_t c = 0; c < clusters.size(); ++c) {
    const GridPoint centre = centres.at(ids[c]);
    const ClusterLayout& layout = layouts[c];
    const double w = layout.width();
    const double h = layout.height();
    for (const auto& [node, local] : layout.positions) {
      // Local 0 lies half the bare width, without padding, to the left of the centre: centre 50,
      // width 30 and local 4 give 50 - 15 + 4 = 39.
      const std::int64_t x = round_even(centre.x - w / 2 + local.x);
      const std::int64_t y = round_even(centre.y - h / 2 + local.y);
      // The comparison is strict: with the default of 3, a node needs a fourth branch to become a
      // bus.
      const bool bus = branch_count(graph, node) > static_cast<std::size_t>(settings.bus_min_branches);
      // A node listed by two clusters keeps its first place: graph_node holds one row per node.
      if (!placed.try_emplace(node, NodeRow{{static_cast<double>(x), static_cast<double>(y)}, bus}).second) continue;
      node_rows.push_back({Value(whole_key(node)), Value(x), Value(y), Value(std::int64_t{bus ? NPRI_BUS : NPRI_POINT})});
    }
  }

  // Attachment x of every bus end: its branches spread along the bus by the x of their far ends.
  std::map<std::pair<std::size_t, bool>, double> attach;
  if (settings.orthogonal_routing) {
    for (const auto& [node, row] : placed) {
      if (!row.bus) continue;
      std::vector<std::tuple<double, std::int64_t, std::size_t, bool>> ends;
      for (const std::size_t e : graph.incident_edges(node)) {
        const GraphEdge& edge = graph.edges()[e];
        const auto from = placed.find(edge.from);
        const auto to = placed.find(edge.to);
        // A branch with an unplaced end takes no slot, so the spacing counts only branches that
        // can be routed.
        if (from == placed.end() || to == placed.end()) continue;
        const bool at_from = edge.from == node;
        const NodeKey& far = at_from ? edge.to : edge.from;
        ends.emplace_back(placed.at(far).position.x, whole_key(far), e, at_from);
      }
      // Ordering by the far x keeps branches from crossing next to the bus. Far nodes at the same
      // x are ordered by number, so 9 comes before 10.
      std::sort(ends.begin(), ends.end(), [](const auto& l, const auto& r) {
        return std::tie(std::get<0>(l), std::get<1>(l)) < std::tie(std::get<0>(r), std::get<1>(r));
      });
      for (std::size_t k = 0; k < ends.size(); ++k) {
        // The key is the edge index and which end it is, true for the from end, since a branch
        // between two buses attaches at both.
        attach[{std::get<2>(ends[k]), std::get<3>(ends[k])}] = bus_attachment_x(row.position.x, k, ends.size(), settings);
      }
    }
  }

  Rows branch_rows;
  std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> seen;
  for (std::size_t e = 0; e < graph.edge_count(); ++e) {
    const GraphEdge& edge = graph.edges()[e];
    const EdgeKey key = graph.edge_key(e);
    const std::int64_t ip = whole_key(key.ip);
    const std::int64_t iq = whole_key(key.iq);
    // The first of several edges with the same ends and parallel number wins; a different np makes
    // a separate row.
    if (!seen.insert({ip, iq, key.np}).second) continue;
    const auto tip = edge.attrs.find("tip");
    // A missing, empty or zero tip means a line, and any other value is written as 1, so a tip of
    // 2 becomes 1. The order of the tests keeps the conversion away from absent values.
    const bool line = tip == edge.attrs.end() || is_empty(tip->second) || as_double(tip->second) == 0;
    Row row{Value(ip), Value(iq), Value(std::int64_t{line ? 0 : 1})};
    std::vector<GridPoint> bends;
    const auto from = placed.find(edge.from);
    const auto to = placed.find(edge.to);
    if (settings.orthogonal_routing && from != placed.end() && to != placed.end()) {
      // An end without an entry is not a bus, and the node's own x is passed for it.
      const auto a = attach.find({e, true});
      const auto b = attach.find({e, false});
      bends = orthogonal_bends(from->second.position, to->second.position, a != attach.end(), b != attach.end(),
                               a != attach.end() ? a->second : from->second.position.x,
                               b != attach.end() ? b->second : to->second.position.x);
    }
    row.push_back(Value(static_cast<std::int64_t>(bends.size())));
    // All eight values are pushed whatever the number of bends, to keep the row as long as the
    // column list: with 2 bends, izg3 and izg4 are 0. Attachment points can be fractional, hence
    // the rounding.
    for (std::size_t i = 0; i < static_cast<std::size_t>(MAX_IZG); ++i) {
      row.push_back(Value(i < bends.size() ? round_even(bends[i].x) : std::int64_t{0}));
      row.push_back(Value(i < bends.size() ? round_even(bends[i].y) : std::int64_t{0}));
    }
    row.push_back(Value(key.np));
    branch_rows.push_back(std::move(row));
  }

  graph_logger()->info("Графика .grf: кластеров {} (с гео-координатами {}), узлов {}, ветвей {}", clusters.size(),
                       anchored, node_rows.size(), branch_rows.size());
  return {DataTable::from_rows(keys_of(NODE_COLUMNS()), node_rows),
          DataTable::from_rows(grf_branch_keys(), branch_rows)};
}

GrfFrames build_grf_tables(const RecognizeRM& recognizer, const GrfLayoutSettings& settings, bool merge) {
  static const Clusters none;
  // Without a cluster manager the node frame comes out empty, while the branches of the graph are
  // still written.
  const Clusters& clusters = recognizer.manager_cluster ? recognizer.manager_cluster->clusters : none;
  return build_grf_tables(clusters, recognizer.nx_rm, settings, merge);
}

}  // namespace velto::graph
