#pragma once
// Joining adjacent clusters: a strategy with a fixed sequence of steps and hooks. The line
// strategy joins the transit nodes of a line into one cluster and gives line clusters the line
// branches that lead out of them; the AI helper may keep apart two clusters at a junction.

#include <map>
#include <utility>
#include <vector>

#include "domain/graph/ai_service.h"
#include "domain/graph/cluster_finders.h"
#include "domain/graph/energy_cluster.h"

namespace velto::graph {

// Two clusters, the one with the smaller id (as text) first.
using ClusterPair = std::pair<EnergyCluster*, EnergyCluster*>;
ClusterPair make_pair_by_id(EnergyCluster* a, EnergyCluster* b);

class ClusterMerger {
 public:
  virtual ~ClusterMerger() = default;

  virtual bool should_merge(EnergyCluster& cluster, EnergyCluster& neighbour, const GraphNX& graph) = 0;
  OrderedSet<ClusterPair> _collect_merge_pairs(const Clusters& clusters, const GraphNX& graph);
  // The new list: merged clusters, then those that took part in no pair, each group by id.
  Clusters merge(const Clusters& clusters, ClusterKind kind, const GraphNX& graph);

  virtual OrderedSet<ClusterPair> _refine_pairs(OrderedSet<ClusterPair> pairs, const GraphNX& graph);
  virtual Clusters _finalize_clusters(Clusters clusters, const GraphNX& graph);
  virtual void _post_merge_hook(EnergyCluster& merged, const GraphNX& graph);
};

class ClusterMergerByLine : public ClusterMerger {
 public:
  explicit ClusterMergerByLine(RecognitionAiService* ai_service = nullptr) : ai_service(ai_service) {}

  bool should_merge(EnergyCluster& cluster, EnergyCluster& neighbour, const GraphNX& graph) override;
  OrderedSet<ClusterPair> _refine_pairs(OrderedSet<ClusterPair> pairs, const GraphNX& graph) override;
  Clusters _finalize_clusters(Clusters clusters, const GraphNX& graph) override;
  void _post_merge_hook(EnergyCluster& merged, const GraphNX& graph) override;

  // Pairs at a junction of more than two line branches that the AI helper says to keep apart are dropped.
  OrderedSet<ClusterPair> _ai_veto_ambiguous(OrderedSet<ClusterPair> pairs, const GraphNX& graph);
  static void _add_edges_outside_line_for_clusters_type_line(const Clusters& clusters, const GraphNX& graph);
  static void _add_edges_outside_line_for_clusters_type_line(const std::vector<EnergyCluster*>& clusters,
                                                            const GraphNX& graph);

  RecognitionAiService* ai_service;
};

struct MergeItem {
  ClusterPair pair;
  std::vector<std::string> names_a;
  std::vector<std::string> names_b;
};
// Item position (from 0) → whether to merge, for the items the AI helper decided.
std::map<std::size_t, bool> _ai_batch_should_merge(const std::vector<MergeItem>& items, RecognitionAiService& service);

}  // namespace velto::graph
