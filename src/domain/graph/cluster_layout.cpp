/*
 * Computes grid positions for the nodes of one cluster, and a map anchor from its matched grid
 * object. A power line becomes a single row; other clusters go through PointLayout, which assigns
 * each node an x from transformer columns or from its neighbours, and a y from its voltage band.
 * Its steps share x_, band_centre_ and positions_, and later steps read or overwrite what earlier
 * ones left there, so their order matters. Finally layout_cluster_nodes shifts the result to start
 * at zero.
 */
#include "domain/graph/cluster_layout.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "domain/graph/cluster_elements.h"
#include "domain/graph/cluster_id_order.h"
#include "domain/grid/energy_objects.h"

namespace velto::graph {

bool IdLess::operator()(std::string_view a, std::string_view b) const { return id_less(a, b); }

ClusterLayout::Box ClusterLayout::bbox() const {
  if (positions.empty()) return {};
  // The maxima start from lowest(), not min(), which for double is the smallest positive value and
  // would give a wrong maximum when all coordinates are negative.
  Box box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
          std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  for (const auto& [key, p] : positions) {
    box.min_x = std::min(box.min_x, p.x);
    box.min_y = std::min(box.min_y, p.y);
    box.max_x = std::max(box.max_x, p.x);
    box.max_y = std::max(box.max_y, p.y);
  }
  return box;
}

double ClusterLayout::width() const {
  const Box box = bbox();
  return box.max_x - box.min_x;
}

double ClusterLayout::height() const {
  const Box box = bbox();
  return box.max_y - box.min_y;
}

// A point object without usable coordinates falls through to the line cast and ends as nullopt
// unless it is also a line. For lines the mean runs over the points of all pieces together, so a
// piece with 30 points weighs three times as much as one with 10.
std::optional<grid::MercatorPoint> cluster_anchor_meters(const EnergyCluster& cluster) {
  const grid::BaseObject* object = cluster.energy_obj;
  if (object == nullptr) return std::nullopt;
  if (const auto* point = dynamic_cast<const grid::PointObject*>(object);
      point != nullptr && point->geo && !point->geo->not_coordinate()) {
    return point->geo->point();
  }
  const auto* line = dynamic_cast<const grid::PowerLines*>(object);
  if (line == nullptr) return std::nullopt;
  double sum_x = 0;
  double sum_y = 0;
  std::size_t count = 0;
  for (const grid::GeoLine& geo : line->all_geo) {
    const auto points = geo.points();
    if (!points) continue;
    for (const auto& [x, y] : *points) {
      sum_x += x;
      sum_y += y;
      ++count;
    }
  }
  if (count == 0) return std::nullopt;
  return grid::MercatorPoint{sum_x / static_cast<double>(count), sum_y / static_cast<double>(count)};
}

std::size_t branch_count(const GraphNX& graph, const NodeKey& node) {
  // The degree is asked for only when the graph has the node; a node outside it counts as having
  // no branches.
  return graph.has_node(node) ? graph.degree(node) : 0;
}

namespace {

using Positions = std::map<NodeKey, GridPoint, IdLess>;

std::vector<NodeKey> in_node_order(std::vector<NodeKey> nodes) {
  std::stable_sort(nodes.begin(), nodes.end(), IdLess{});
  return nodes;
}

Positions line_layout(const EnergyCluster& cluster, const GrfLayoutSettings& settings) {
  Positions positions;
  double x = 0;
  for (const NodeKey& node : in_node_order(cluster.nodes)) {
    // try_emplace keeps the first x of a repeated node. Distinct nodes "2", "10", "9" land at 0,
    // two steps and one step, following id order.
    positions.try_emplace(node, GridPoint{x, 0});
    x += settings.column_step;
  }
  return positions;
}

// The working state of the point scheme of one cluster.
class PointLayout {
 public:
  // Gives every cluster node a voltage, 0 when the graph lacks it, so the later voltage_.at calls
  // on members cannot throw. Only edges with two different ends inside the cluster become
  // neighbours.
  PointLayout(const EnergyCluster& cluster, const GraphNX& graph, const GrfLayoutSettings& settings)
      : cluster_(cluster), graph_(graph), s_(settings), order_(in_node_order(cluster.nodes)) {
    members_.insert(cluster.nodes.begin(), cluster.nodes.end());
    for (const NodeKey& node : cluster.nodes) {
      voltage_[node] = graph.has_node(node) ? number_attr(graph.get_data(node), NXAttrsCommon::UHOM) : 0;
    }
    if (cluster.manager_element_cluster) {
      for (const NodeKey& m : cluster.manager_element_cluster->get_trans_middle_nodes()) middles_.insert(m);
    }
    for (const EdgeKey& e : cluster.edges) {
      if (e.ip == e.iq || !members_.contains(e.ip) || !members_.contains(e.iq)) continue;
      link(e.ip, e.iq);
      link(e.iq, e.ip);
    }
  }

  // Shunts are chosen among nodes outside transformer columns, and bands leave shunts out, so the
  // collecting steps run in this order. Columns fix the anchors before free nodes are placed and
  // relaxed around them. Band rows then settle the final x values that middle points read, and
  // low-voltage windings come last because they need the middle point and replace a row position.
  Positions run() {
    collect_columns();
    collect_shunts();
    collect_bands();
    place_columns();
    place_free_nodes();
    relax();
    place_band_rows();
    place_middle_points();
    place_shunts();
    place_low_voltage_windings();
    // Moves the positions out, so run() is meant for one call per object.
    return std::move(positions_);
  }

 private:
  void link(const NodeKey& a, const NodeKey& b) {
    auto& list = neighbours_[a];
    // Parallel branches give one neighbour entry, so they do not pull harder on a node in relax().
    if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
  }

  double half_width(const NodeKey& node) const {
    // Only nodes with more than bus_min_branches branches take up width; the others are treated as
    // points when spacing is checked.
    return branch_count(graph_, node) > static_cast<std::size_t>(s_.bus_min_branches) ? s_.bus_half_width : 0;
  }

  std::vector<const TransThreeEdges*> three_winding() const {
    std::vector<const TransThreeEdges*> list;
    if (!cluster_.manager_element_cluster) return list;
    for (const BaseElementCluster* e : cluster_.manager_element_cluster->get_elements(NameElementCluster::TRANS_THREE)) {
      // The static_cast relies on every element filed under TRANS_THREE being a TransThreeEdges.
      list.push_back(static_cast<const TransThreeEdges*>(e));
    }
    return list;
  }

  void collect_columns() {
    if (!cluster_.manager_element_cluster) return;
    for (const BaseElementCluster* element : cluster_.manager_element_cluster->get_elements()) {
      if (dynamic_cast<const BaseTrans*>(element) == nullptr) continue;
      std::vector<NodeKey> column;
      for (const NodeKey& node : element->all_nodes()) {
        // A transformer may reach nodes outside this cluster; those are dropped, and so are
        // repeats within the column. The same node may still stand in several columns.
        if (members_.contains(node) && std::find(column.begin(), column.end(), node) == column.end()) {
          column.push_back(node);
        }
      }
      if (column.empty()) continue;
      transformer_nodes_.insert(column.begin(), column.end());
      columns_.push_back(std::move(column));
    }
  }

  // Picks dead-end nodes that hang on a neighbour of their own voltage and are not part of a
  // transformer. The cluster's lowest voltage is ruled out: with voltages 110 and 10, a
  // single-branch 110 node next to another 110 node qualifies, a 10 node does not. A cluster with
  // one voltage therefore has no shunts.
  void collect_shunts() {
    double lowest = std::numeric_limits<double>::max();
    for (const NodeKey& node : cluster_.nodes) lowest = std::min(lowest, voltage_.at(node));
    for (const NodeKey& node : cluster_.nodes) {
      if (transformer_nodes_.contains(node) || !(lowest < voltage_.at(node)) || branch_count(graph_, node) != 1) continue;
      const auto found = neighbours_.find(node);
      if (found == neighbours_.end()) continue;
      const bool same_voltage = std::any_of(found->second.begin(), found->second.end(), [&](const NodeKey& n) {
        return voltage_.at(n) == voltage_.at(node);
      });
      if (same_voltage && std::find(shunts_.begin(), shunts_.end(), node) == shunts_.end()) shunts_.push_back(node);
    }
  }

  bool is_shunt(const NodeKey& node) const { return std::find(shunts_.begin(), shunts_.end(), node) != shunts_.end(); }
  bool in_band(const NodeKey& node) const { return !middles_.contains(node) && !is_shunt(node); }

  // Bands run from the highest voltage down: 110, 35 and 10 get centres 0, 1 and 2 times v_step,
  // with the direction set by y_sign. Middle points and shunts open no band of their own, which is
  // why later steps check band_centre_ before using it.
  void collect_bands() {
    std::set<double, std::greater<>> voltages;
    for (const NodeKey& node : cluster_.nodes) {
      if (in_band(node)) voltages.insert(voltage_.at(node));
    }
    double index = 0;
    for (const double v : voltages) band_centre_[v] = index++ * s_.v_step * s_.y_sign;
  }

  // Half a band step past the centre, between this band and the next lower one. at() throws for a
  // voltage without a band, so callers check first.
  double gap_below(double voltage) const { return band_centre_.at(voltage) + 0.5 * s_.v_step * s_.y_sign; }

  // Each transformer takes a column, and its nodes of equal voltage are spread by split_x: the
  // first at x, the second at x + split_x. The widest offset is added to the step so the next
  // column starts clear of it.
  void place_columns() {
    std::map<NodeKey, std::vector<double>> recorded;
    double x = 0;
    for (const auto& column : columns_) {
      std::map<double, int> per_voltage;
      double width = 0;
      for (const NodeKey& node : column) {
        if (middles_.contains(node)) {
          recorded[node].push_back(x);
          continue;
        }
        const double offset = per_voltage[voltage_.at(node)]++ * s_.split_x;
        recorded[node].push_back(x + offset);
        width = std::max(width, offset);
      }
      x += s_.trans_step + width;
    }
    // Shunts follow the last transformer, each in a column of its own, and become anchors like the
    // transformer nodes.
    for (const NodeKey& node : shunts_) {
      recorded[node].push_back(x);
      x += s_.trans_step;
    }
    for (const auto& [node, values] : recorded) {
      double sum = 0;
      for (const double v : values) sum += v;
      // A node shared by several transformers stands at the mean of its columns: recorded at 0 and
      // 100, it goes to 50.
      x_[node] = sum / static_cast<double>(values.size());
      anchors_.insert(node);
    }
  }

  void place_free_nodes() {
    double x = 0;
    if (!anchors_.empty()) {
      double greatest = std::numeric_limits<double>::lowest();
      for (const NodeKey& node : anchors_) greatest = std::max(greatest, x_.at(node));
      // Free nodes start one column step right of the furthest anchor, or at 0 when there is none.
      x = greatest + s_.column_step;
    }
    for (const NodeKey& node : order_) {
      if (anchors_.contains(node) || x_.contains(node)) continue;
      x_[node] = x;
      free_.push_back(node);
      x += s_.column_step;
    }
  }

  // Moves each free node to the mean x of its neighbours while anchors stay put. Updates are made
  // in place, so nodes later in free_ already see the new values of the same pass and the order of
  // free_ affects the result. A node without neighbours keeps its starting x.
  void relax() {
    for (int pass = 0; pass < s_.barycenter_iterations; ++pass) {
      for (const NodeKey& node : free_) {
        const auto found = neighbours_.find(node);
        if (found == neighbours_.end() || found->second.empty()) continue;
        double sum = 0;
        for (const NodeKey& n : found->second) sum += x_.at(n);
        x_[node] = sum / static_cast<double>(found->second.size());
      }
    }
  }

  void place_band_rows() {
    std::vector<std::pair<double, std::vector<NodeKey>>> groups;
    for (const NodeKey& node : order_) {
      if (!in_band(node)) continue;
      const double v = voltage_.at(node);
      auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == v; });
      if (group == groups.end()) group = groups.insert(groups.end(), {v, {}});
      group->second.push_back(node);
    }
    for (auto& [voltage, nodes] : groups) {
      std::stable_sort(nodes.begin(), nodes.end(), [&](const NodeKey& a, const NodeKey& b) { return x_.at(a) < x_.at(b); });
      std::vector<std::vector<NodeKey>> rows;
      for (const NodeKey& node : nodes) {
        // Takes the first row whose last node is far enough to the left; checking that node
        // suffices because nodes come sorted by x. With split_x 20 and half widths 0 and 10 the
        // distance must be at least 30. Two nodes at the same x thus go to different rows when
        // split_x is positive.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const std::vector<NodeKey>& r) {
          return x_.at(node) - x_.at(r.back()) >= s_.split_x + half_width(r.back()) + half_width(node);
        });
        if (row == rows.end()) {
          rows.push_back({node});
        } else {
          row->push_back(node);
        }
      }
      const double n = static_cast<double>(rows.size());
      // A single row gets step 0, which avoids dividing by zero. Three rows with band_height 40
      // and min_bus_gap 30 get max(20, 30) = 30, hence offsets -30, 0 and 30 around the band
      // centre.
      const double step = rows.size() == 1 ? 0 : std::max(s_.band_height / (n - 1), s_.min_bus_gap);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const double y = band_centre_.at(voltage) + (static_cast<double>(r) - (n - 1) / 2) * step * s_.y_sign;
        double right_edge = std::numeric_limits<double>::lowest();
        for (const NodeKey& node : rows[r]) {
          const double hw = half_width(node);
          double x = x_.at(node);
          if (!anchors_.contains(node)) x = std::max(x, right_edge + hw);
          // The settled x is written back because place_middle_points reads it afterwards.
          x_[node] = x;
          positions_[node] = {x, y};
          right_edge = x + hw + s_.split_x;
        }
      }
    }
  }

  std::vector<NodeKey> others_in_cluster(const TransThreeEdges& trans) const {
    std::vector<NodeKey> others;
    for (const NodeKey& node : trans.all_nodes()) {
      if (node != trans.node_middle_trans && members_.contains(node) &&
          std::find(others.begin(), others.end(), node) == others.end()) {
        others.push_back(node);
      }
    }
    return others;
  }

  // Puts the middle point beside its highest-voltage winding that has a band, at that node's x and
  // half a band step past its centre. For windings of 220, 110 and 10 with the 220 band at 0, y is
  // 0.5 times v_step times y_sign.
  void place_middle_points() {
    for (const TransThreeEdges* trans : three_winding()) {
      const NodeKey& middle = trans->node_middle_trans;
      if (!members_.contains(middle)) continue;
      const std::vector<NodeKey> others = others_in_cluster(*trans);
      std::optional<double> highest;
      for (const NodeKey& node : others) {
        const double v = voltage_.at(node);
        if (band_centre_.contains(v) && (!highest || v > *highest)) highest = v;
      }
      if (!highest) continue;
      double x = x_.at(middle);
      const auto first = std::find_if(others.begin(), others.end(), [&](const NodeKey& n) { return voltage_.at(n) == *highest; });
      if (first != others.end()) x = x_.at(*first);
      positions_[middle] = {x, gap_below(*highest)};
    }
  }

  void place_shunts() {
    for (const NodeKey& node : shunts_) {
      const double v = voltage_.at(node);
      if (band_centre_.contains(v)) positions_[node] = {x_.at(node), gap_below(v)};
    }
  }

  void place_low_voltage_windings() {
    for (const TransThreeEdges* trans : three_winding()) {
      const auto middle = positions_.find(trans->node_middle_trans);
      if (middle == positions_.end()) continue;
      std::vector<NodeKey> others = in_node_order(others_in_cluster(*trans));
      if (others.empty()) continue;
      // The sort above makes ties repeatable: min_element returns the first of equal voltages,
      // which is the smallest id.
      const NodeKey lowest = *std::min_element(others.begin(), others.end(), [&](const NodeKey& a, const NodeKey& b) {
        return voltage_.at(a) < voltage_.at(b);
      });
      // A winding node with three or more branches stays in its band row; a smaller one is moved
      // next to the middle point.
      if (branch_count(graph_, lowest) >= 3) continue;
      positions_[lowest] = {middle->second.x + s_.trans_three_lv_offset_x,
                            middle->second.y + s_.trans_three_lv_offset_y * s_.y_sign};
    }
  }

  const EnergyCluster& cluster_;
  const GraphNX& graph_;
  const GrfLayoutSettings& s_;
  std::vector<NodeKey> order_;
  std::set<NodeKey> members_;
  std::map<NodeKey, double> voltage_;
  std::set<NodeKey> middles_;
  std::map<NodeKey, std::vector<NodeKey>> neighbours_;
  std::vector<std::vector<NodeKey>> columns_;
  std::set<NodeKey> transformer_nodes_;
  std::vector<NodeKey> shunts_;
  std::map<double, double> band_centre_;
  std::map<NodeKey, double> x_;
  // Nodes whose x comes from a column; relax() and the row pass leave them where they are.
  std::set<NodeKey> anchors_;
  std::vector<NodeKey> free_;
  Positions positions_;
};

}  // namespace

ClusterLayout layout_cluster_nodes(EnergyCluster& cluster, const GraphNX& graph, const GrfLayoutSettings& settings) {
  ClusterLayout layout;
  if (cluster.nodes.empty()) return layout;
  const bool line = cluster.get_type(graph) == ClusterType::PowerLine;
  layout.positions = line ? line_layout(cluster, settings) : PointLayout(cluster, graph, settings).run();
  const ClusterLayout::Box box = layout.bbox();
  for (auto& [node, p] : layout.positions) {
    // The box was taken before this loop, so every node moves by the same amount. With y values 0
    // and -100, min_y is -100 and they become 100 and 0.
    p.x -= box.min_x;
    p.y -= box.min_y;
  }
  return layout;
}

}  // namespace velto::graph
