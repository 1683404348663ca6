#pragma once
// Clusters matched to the objects of the grid structure: by the AI helper in batches per cluster
// type when it is available, otherwise (and for what it leaves) by the structure's fuzzy search.

#include <map>
#include <set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "domain/graph/ai_service.h"
#include "domain/graph/energy_cluster.h"

namespace velto::grid {
class Structure;
class BaseObject;
}  // namespace velto::grid

namespace velto::graph {

void add_info_from_structure(const Clusters& clusters, const grid::Structure& structure, const GraphNX& graph,
                             double min_scope = 70, double u_nom_scope = 30, RecognitionAiService* ai_service = nullptr,
                             const std::set<ClusterType>& exclude_types = {});

using ClusterMatches = std::map<EnergyCluster*, grid::BaseObject*>;

ClusterMatches _ai_batch_match_clusters(const std::vector<EnergyCluster*>& clusters, const grid::Structure& structure,
                                        const GraphNX& graph, double u_nom_scope, RecognitionAiService& service);
// The entries of one answer against the clusters of its chunk and the candidates of their type.
void _apply_batch_matches(const nlohmann::json& answer, const std::vector<EnergyCluster*>& chunk,
                          const std::vector<grid::BaseObject*>& candidates, ClusterMatches& matches);

}  // namespace velto::graph
