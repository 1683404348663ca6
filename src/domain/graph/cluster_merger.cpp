/*
 * Joins adjacent clusters into larger ones. The base class gathers candidate pairs from the
 * adjacency lists, lets a subclass thin them out, groups the rest into connected components and
 * builds one new cluster per component, then refreshes edges and adjacency for the whole list. The
 * line strategy accepts pairs of line clusters, may ask the AI helper about pairs at a junction,
 * and records the line branches that lead out of line clusters. Adjacency must be filled in before
 * merging, since pairs come from nowhere else.
 */
#include "domain/graph/cluster_merger.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

#include "domain/graph/ai_batches.h"
#include "domain/graph/cluster_id_order.h"
#include "domain/graph/graph_log.h"
#include "domain/grid/line_wires.h"
#include "infrastructure/ai_proxy/tasks_ai.h"

namespace velto::graph {
namespace {

bool by_id(const EnergyCluster* a, const EnergyCluster* b) { return id_less(a->cluster_id, b->cluster_id); }

bool is_line_branch(const Attributes& attrs) {
  return number_attr(attrs, "tip", -1) == static_cast<int>(grid::BranchType::LINE);
}

}  // namespace

// Gives a pair one form whichever side it was met from, so that a set of pairs can recognise a
// repeat.
ClusterPair make_pair_by_id(EnergyCluster* a, EnergyCluster* b) {
  return b->cluster_id < a->cluster_id ? ClusterPair{b, a} : ClusterPair{a, b};
}

// Two neighbours may each list the other, so a pair can come up twice. The judged set makes
// should_merge run once per pair, and it also remembers the rejected ones, which the result does
// not hold.
OrderedSet<ClusterPair> ClusterMerger::_collect_merge_pairs(const Clusters& clusters, const GraphNX& graph) {
  OrderedSet<ClusterPair> judged, pairs;
  for (const ClusterPtr& cluster : clusters) {
    const auto neighbours = cluster->adjacent_clusters.items();
    for (EnergyCluster* neighbour : neighbours) {
      const ClusterPair pair = make_pair_by_id(cluster.get(), neighbour);
      if (!judged.insert(pair)) continue;
      if (should_merge(*cluster, *neighbour, graph)) pairs.insert(pair);
    }
  }
  return pairs;
}

// Merging is transitive: if A pairs with B and B with C, all three become one cluster even when A
// and C never formed a pair. The input list is left as it is; untouched clusters are shared with
// the result, merged ones are new objects.
Clusters ClusterMerger::merge(const Clusters& clusters, ClusterKind kind, const GraphNX& graph) {
  (void)kind;  // the merged cluster takes the kind of its parts, which is the manager's
  OrderedSet<ClusterPair> pairs = _refine_pairs(_collect_merge_pairs(clusters, graph), graph);
  // With nothing to join, edges and adjacency are still valid, so only the final hook runs.
  if (pairs.empty()) return _finalize_clusters(clusters, graph);

  // Components of the graph whose edges are the pairs.
  std::map<EnergyCluster*, std::size_t> position;
  for (std::size_t i = 0; i < clusters.size(); ++i) position[clusters[i].get()] = i;
  std::vector<std::size_t> parent(clusters.size());
  std::iota(parent.begin(), parent.end(), 0);
  // Union-find over positions in the list, shortening the path as it climbs. The smaller position
  // becomes the root: with four clusters and pairs 0-2 and 2-3, parent[2] and then parent[3]
  // become 0, which gives one component {0, 2, 3} and leaves 1 untouched.
  const auto root = [&](std::size_t a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
  };
  std::vector<bool> paired(clusters.size(), false);
  for (const auto& [a, b] : pairs) {
    // The at() lookups throw if a pair names a cluster outside the given list, so adjacency must
    // point only to clusters of that list.
    const std::size_t x = root(position.at(a)), y = root(position.at(b));
    paired[position.at(a)] = paired[position.at(b)] = true;
    if (x != y) parent[std::max(x, y)] = std::min(x, y);
  }
  std::map<std::size_t, std::vector<EnergyCluster*>> components;
  Clusters untouched;
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    if (paired[i]) {
      components[root(i)].push_back(clusters[i].get());
    } else {
      untouched.push_back(clusters[i]);
    }
  }
  Clusters merged;
  for (auto& [r, parts] : components) {
    // The order of the parts fixes the joined id and the node order of the new cluster, so sorting
    // makes both independent of the order in the input.
    std::sort(parts.begin(), parts.end(), by_id);
    ClusterPtr cluster = EnergyCluster::merge_clusters(parts);
    // The branches that join the parts, so that type, elements and name see the whole object.
    std::set<NodeKey> members(cluster->nodes.begin(), cluster->nodes.end());
    for (std::size_t e = 0; e < graph.edge_count(); ++e) {
      const GraphEdge& edge = graph.edges()[e];
      if (members.contains(edge.from) && members.contains(edge.to)) cluster->edges.insert(graph.edge_key(e));
    }
    // Must come after the edges are filled in: the hook works out type and name, and both are kept
    // once found, so a joining branch added later would no longer count.
    _post_merge_hook(*cluster, graph);
    merged.push_back(std::move(cluster));
  }
  graph_logger()->info("Кластеров до слияния: {}", clusters.size());
  const auto by_id_ptr = [](const ClusterPtr& a, const ClusterPtr& b) { return by_id(a.get(), b.get()); };
  std::sort(merged.begin(), merged.end(), by_id_ptr);
  std::sort(untouched.begin(), untouched.end(), by_id_ptr);
  Clusters result = std::move(merged);
  result.insert(result.end(), untouched.begin(), untouched.end());
  graph_logger()->info("Кластеров после слияния: {}", result.size());
  // The untouched clusters may still list neighbours that have just been replaced, so edges and
  // adjacency are worked out again on the new list before the final hook sees it.
  add_edges_inside_clusters(result, graph);
  find_adjacent_clusters(result, graph);
  return _finalize_clusters(std::move(result), graph);
}

OrderedSet<ClusterPair> ClusterMerger::_refine_pairs(OrderedSet<ClusterPair> pairs, const GraphNX&) { return pairs; }

Clusters ClusterMerger::_finalize_clusters(Clusters clusters, const GraphNX&) { return clusters; }

// Asking for the name also settles the type, because the naming rule depends on it.
void ClusterMerger::_post_merge_hook(EnergyCluster& merged, const GraphNX& graph) {
  merged.create_manager_element_cluster(graph);
  merged.get_common_name_patterns(graph);
}

bool ClusterMergerByLine::should_merge(EnergyCluster& cluster, EnergyCluster& neighbour, const GraphNX& graph) {
  return EnergyClusterRg2::belongs_to_one_line(cluster, neighbour, graph);
}

// Without a helper, or with one that is not available, the pairs go through as geometry gave them.
OrderedSet<ClusterPair> ClusterMergerByLine::_refine_pairs(OrderedSet<ClusterPair> pairs, const GraphNX& graph) {
  if (ai_service && ai_service->is_available()) return _ai_veto_ambiguous(std::move(pairs), graph);
  return pairs;
}

void ClusterMergerByLine::_post_merge_hook(EnergyCluster& merged, const GraphNX& graph) {
  ClusterMerger::_post_merge_hook(merged, graph);
  _add_edges_outside_line_for_clusters_type_line(std::vector<EnergyCluster*>{&merged}, graph);
}

Clusters ClusterMergerByLine::_finalize_clusters(Clusters clusters, const GraphNX& graph) {
  _add_edges_outside_line_for_clusters_type_line(clusters, graph);
  return clusters;
}

void ClusterMergerByLine::_add_edges_outside_line_for_clusters_type_line(const Clusters& clusters,
                                                                        const GraphNX& graph) {
  std::vector<EnergyCluster*> raw;
  for (const ClusterPtr& cluster : clusters) raw.push_back(cluster.get());
  _add_edges_outside_line_for_clusters_type_line(raw, graph);
}

// Gives a line branch to a line cluster that has one of its ends but does not hold the branch
// itself. The from end is tried first and the to end only if the first does not qualify, so within
// one call a branch goes to at most one cluster even when it runs between two line clusters.
void ClusterMergerByLine::_add_edges_outside_line_for_clusters_type_line(const std::vector<EnergyCluster*>& clusters,
                                                                        const GraphNX& graph) {
  graph_logger()->info("Добавление внешних ветвей типа ЛЭП для кластеров типа ЛЭП...");
  std::map<NodeKey, EnergyCluster*> map;
  for (EnergyCluster* cluster : clusters) {
    for (const NodeKey& node : cluster->nodes) map[node] = cluster;
  }
  for (std::size_t e = 0; e < graph.edge_count(); ++e) {
    const GraphEdge& edge = graph.edges()[e];
    if (!is_line_branch(edge.attrs)) continue;
    const EdgeKey key = graph.edge_key(e);
    for (const NodeKey* end : {&edge.from, &edge.to}) {
      const auto found = map.find(*end);
      if (found == map.end()) continue;
      EnergyCluster& cluster = *found->second;
      if (cluster.get_type(graph) != ClusterType::PowerLine || cluster.edges.contains(key)) continue;
      cluster.edges_outside.insert(key);
      break;
    }
  }
}

// Only doubtful pairs are sent to the helper: those where a node at the joining branch has more
// than two line branches. On a plain run each node has two, so the pair stays without a question;
// at a tee the node has three and the pair is asked about.
OrderedSet<ClusterPair> ClusterMergerByLine::_ai_veto_ambiguous(OrderedSet<ClusterPair> pairs, const GraphNX& graph) {
  if (pairs.empty()) return pairs;
  const auto line_degree = [&](const NodeKey& node) {
    std::size_t count = 0;
    for (const std::size_t e : graph.incident_edges(node)) count += is_line_branch(graph.edges()[e].attrs);
    return count;
  };
  std::vector<MergeItem> items;
  for (const ClusterPair& pair : pairs) {
    const std::set<NodeKey> a_nodes(pair.first->nodes.begin(), pair.first->nodes.end());
    const std::set<NodeKey> b_nodes(pair.second->nodes.begin(), pair.second->nodes.end());
    std::set<NodeKey> junction;
    // Collects the end nodes of line branches that run between the two clusters, in either
    // direction. If there are none, the set is empty and the pair is not doubtful.
    for (const GraphEdge& edge : graph.edges()) {
      if (!is_line_branch(edge.attrs)) continue;
      if (a_nodes.contains(edge.from) && b_nodes.contains(edge.to)) {
        junction.insert(edge.from);
        junction.insert(edge.to);
      } else if (a_nodes.contains(edge.to) && b_nodes.contains(edge.from)) {
        junction.insert(edge.to);
        junction.insert(edge.from);
      }
    }
    const bool ambiguous = std::any_of(junction.begin(), junction.end(), [&](const NodeKey& n) { return line_degree(n) > 2; });
    if (ambiguous) items.push_back({pair, pair.first->get_node_names(graph), pair.second->get_node_names(graph)});
  }
  if (items.empty()) return pairs;
  // Only an explicit no removes a pair. Items with no decision stay merged, and decisions received
  // before the helper became unavailable still count.
  const auto decisions = _ai_batch_should_merge(items, *ai_service);
  if (!ai_service->is_available()) graph_logger()->info("ИИ помощник стал недоступен: слияние по геометрии.");
  std::size_t vetoed = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto decision = decisions.find(i);
    if (decision != decisions.end() && !decision->second) vetoed += pairs.erase(items[i].pair);
  }
  if (vetoed) graph_logger()->info("ИИ помощник запретил слияние пар кластеров: {}", vetoed);
  return pairs;
}

std::map<std::size_t, bool> _ai_batch_should_merge(const std::vector<MergeItem>& items, RecognitionAiService& service) {
  std::map<std::size_t, bool> decisions;
  const AiBatch batch{CLUSTER_LINE_MERGE, "pairs_block", "Решение о слиянии кластеров: через модель на сервере",
                      "Решение о слиянии кластеров: локально (fallback после попытки ИИ)"};
  run_ai_batches(
      service, batch, items.size(),
      [&](std::size_t i, std::size_t number) {
        return fmt::format("Пара {}:\nКластер A:\n{}\nКластер B:\n{}", number, node_lines(items[i].names_a),
                           node_lines(items[i].names_b));
      },
      [&](const std::vector<std::size_t>& chunk, const nlohmann::json& answer) {
        for (const auto& entry : answer) {
          const auto index = index_in_chunk(entry, "pair_index", chunk.size());
          if (!index) continue;
          const auto merge = entry.find("merge");
          // A missing or null merge field counts as no and so vetoes the pair. Values of other
          // types go by whether they are non-zero or non-empty: 1 is yes, 0 and an empty string
          // are no.
          bool decision = false;
          if (merge != entry.end()) {
            const nlohmann::json& v = *merge;
            decision = v.is_boolean() ? v.get<bool>()
                       : v.is_number() ? v.get<double>() != 0
                       : v.is_string() ? !v.get<std::string>().empty()
                       : (v.is_array() || v.is_object()) ? !v.empty()
                                                        : false;
          }
          // The index in the answer counts from 1 within the batch, while chunk holds positions in
          // items: with chunk {4, 7}, pair_index 2 means item 7.
          const std::size_t item = chunk[*index - 1];
          decisions[item] = decision;
          graph_logger()->info("ИИ: пара {}+{}: {}", items[item].pair.first->cluster_id,
                               items[item].pair.second->cluster_id, decision ? "слить" : "не сливать");
        }
      });
  return decisions;
}

}  // namespace velto::graph
