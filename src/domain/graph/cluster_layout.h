#pragma once
// The scheme of one cluster on the graphics grid: a line as a row of nodes, a substation or
// station by voltage bands with a column per transformer.

#include <cstddef>
#include <map>
#include <optional>
#include <string_view>

#include "domain/graph/energy_cluster.h"
#include "domain/graph/graph_nx.h"
#include "domain/graph/grf_layout_settings.h"
#include "domain/grid/geography.h"

namespace velto::graph {

// Node keys and cluster ids in their stable order.
struct IdLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

struct ClusterLayout {
  std::map<NodeKey, GridPoint, IdLess> positions;

  struct Box {
    double min_x = 0;
    double min_y = 0;
    double max_x = 0;
    double max_y = 0;
  };
  // Four zeros for an empty layout.
  Box bbox() const;
  double width() const;
  double height() const;
};

// Web Mercator metres of the matched grid object: its point, else the mean of its line points.
std::optional<grid::MercatorPoint> cluster_anchor_meters(const EnergyCluster& cluster);

// Branches at the node in the whole model graph, both directions, parallel ones counted.
std::size_t branch_count(const GraphNX& graph, const NodeKey& node);

// The least x and the least y of the result are 0. The cluster's type is worked out when unknown.
ClusterLayout layout_cluster_nodes(EnergyCluster& cluster, const GraphNX& graph,
                                   const GrfLayoutSettings& settings = SETTINGS);

}  // namespace velto::graph
