#pragma once
// Clusters found in the model graph, their neighbours and their inside branches.

#include <map>

#include "domain/graph/energy_cluster.h"

namespace velto::graph {

enum class ClusterKind { Rg2, Tkz };

// Components joined by transformers and switches, in the order of their first node, ids "1", "2", ...
Clusters find_energy_clusters(const GraphNX& graph, ClusterKind kind);
// Refills adjacent_clusters from the branches between two listed clusters.
void find_adjacent_clusters(const Clusters& clusters, const GraphNX& graph);
// Adds every branch with both ends in one cluster to that cluster.
void add_edges_inside_clusters(const Clusters& clusters, const GraphNX& graph);
// Node → cluster; a node listed twice maps to the later cluster.
std::map<NodeKey, EnergyCluster*> get_dict_node_cluster(const Clusters& clusters);

}  // namespace velto::graph
