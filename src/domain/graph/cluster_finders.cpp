/*
 * Groups the nodes of the model graph into clusters with a union-find over transformer and switch
 * branches, then attaches inside branches and neighbours to them. find_energy_clusters builds the
 * list with inside branches already filled in; the functions after it take such a list and resolve
 * branch ends through get_dict_node_cluster. That map holds raw pointers, so it is usable only
 * while the clusters stay alive.
 */
#include "domain/graph/cluster_finders.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "domain/grid/line_wires.h"

namespace velto::graph {
namespace {

// Union-find over node positions; a component is named by its smallest position.
class Components {
 public:
  explicit Components(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  // Halves the path on the way up by pointing visited nodes at their grandparents, which keeps
  // later lookups short without changing the root.
  std::size_t root(std::size_t a) {
    while (parent_[a] != a) a = parent_[a] = parent_[parent_[a]];
    return a;
  }
  void join(std::size_t a, std::size_t b) {
    a = root(a);
    b = root(b);
    // The smaller position stays the root whichever way the branch runs: joining 5 with 2 sets
    // parent_[5] to 2.
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> parent_;
};

}  // namespace

Clusters find_energy_clusters(const GraphNX& graph, ClusterKind kind) {
  const auto& keys = graph.nodes();
  std::unordered_map<NodeKey, std::size_t> position;
  for (std::size_t i = 0; i < keys.size(); ++i) position.emplace(keys[i], i);
  Components components(keys.size());
  for (const GraphEdge& edge : graph.edges()) {
    const double tip = number_attr(edge.attrs, "tip", -1);
    if (tip == static_cast<int>(grid::BranchType::TRANSFORMER) || tip == static_cast<int>(grid::BranchType::SWITCH)) {
      components.join(position.at(edge.from), position.at(edge.to));
    }
  }
  // Roots are the smallest positions, so walking nodes in order meets components in order of their first node.
  std::vector<std::size_t> cluster_of_root(keys.size(), keys.size());
  std::vector<std::vector<NodeKey>> members;
  std::vector<std::size_t> cluster_of_node(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::size_t root = components.root(i);
    // keys.size() marks a root not met yet; a real cluster index is always smaller. With roots 0,
    // 1, 0 the clusters hold nodes {0, 2} and {1}.
    if (cluster_of_root[root] == keys.size()) {
      cluster_of_root[root] = members.size();
      members.emplace_back();
    }
    cluster_of_node[i] = cluster_of_root[root];
    members[cluster_of_node[i]].push_back(keys[i]);
  }
  Clusters clusters;
  clusters.reserve(members.size());
  for (std::size_t c = 0; c < members.size(); ++c) {
    std::string id = std::to_string(c + 1);
    if (kind == ClusterKind::Tkz) {
      clusters.push_back(std::make_shared<EnergyClusterTkz>(std::move(id), std::move(members[c])));
    } else {
      clusters.push_back(std::make_shared<EnergyClusterRg2>(std::move(id), std::move(members[c])));
    }
  }
  for (std::size_t e = 0; e < graph.edge_count(); ++e) {
    const GraphEdge& edge = graph.edges()[e];
    const std::size_t a = cluster_of_node[position.at(edge.from)];
    // The branch type is not checked here, so a line with both ends in one cluster counts as an
    // inside branch too.
    if (a == cluster_of_node[position.at(edge.to)]) clusters[a]->edges.insert(graph.edge_key(e));
  }
  return clusters;
}

std::map<NodeKey, EnergyCluster*> get_dict_node_cluster(const Clusters& clusters) {
  std::map<NodeKey, EnergyCluster*> map;
  for (const ClusterPtr& cluster : clusters) {
    for (const NodeKey& node : cluster->nodes) map[node] = cluster.get();
  }
  return map;
}

void find_adjacent_clusters(const Clusters& clusters, const GraphNX& graph) {
  // Cleared first so that neighbours from an earlier run do not linger; both directions are
  // inserted below, which keeps the relation symmetric.
  for (const ClusterPtr& cluster : clusters) cluster->adjacent_clusters.clear();
  const auto map = get_dict_node_cluster(clusters);
  for (const GraphEdge& edge : graph.edges()) {
    const auto a = map.find(edge.from);
    const auto b = map.find(edge.to);
    if (a == map.end() || b == map.end() || a->second == b->second) continue;
    a->second->adjacent_clusters.insert(b->second);
    b->second->adjacent_clusters.insert(a->second);
  }
}

void add_edges_inside_clusters(const Clusters& clusters, const GraphNX& graph) {
  const auto map = get_dict_node_cluster(clusters);
  for (std::size_t e = 0; e < graph.edge_count(); ++e) {
    const GraphEdge& edge = graph.edges()[e];
    const auto a = map.find(edge.from);
    const auto b = map.find(edge.to);
    if (a == map.end() || b == map.end() || a->second != b->second) continue;
    // Nothing is cleared beforehand, so edges already in the cluster stay.
    a->second->edges.insert(graph.edge_key(e));
  }
}

}  // namespace velto::graph
