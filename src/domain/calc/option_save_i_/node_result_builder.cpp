/*
 * Turns the branches of one situation into result rows: the nodes in the order of the node list,
 * then the clusters, each kept only when its current is above zero. The sums are either asked for
 * node by node, or taken from one map that the nodes and the clusters share, depending on whether
 * the calculator logs contributions. Only a pointer to the calculator is kept, so the calculator
 * must outlive the builder.
 */
#include "domain/calc/option_save_i_/node_result_builder.h"

#include <algorithm>
#include <unordered_map>

namespace velto {

NodeResultBuilder::NodeResultBuilder(std::vector<std::int64_t> nodes, std::map<std::int64_t, std::string> names,
                                     std::string name_column, std::string current_column,
                                     const NodeCurrentCalculator& calculator)
    : nodes_(std::move(nodes)),
      names_(std::move(names)),
      name_column_(std::move(name_column)),
      current_column_(std::move(current_column)),
      calculator_(&calculator) {}

Rows NodeResultBuilder::collect_nodes_data(const std::vector<NodeBranch>& branches,
                                           const std::vector<std::vector<std::int64_t>>& clusters) const {
  Rows rows;
  // Without the log of each node's contributions, the sums of all nodes come from one pass.
  const bool logged = calculator_->logs_node_sums();
  const auto sums = logged ? std::unordered_map<std::int64_t, double>{} : calculator_->sums_by_node(branches);
  const auto sum_of = [&](std::int64_t ny) {
    if (logged) return calculator_->get_sum_i_for_ny(branches, ny);
    const auto found = sums.find(ny);
    return found == sums.end() ? 0.0 : found->second;
  };
  for (std::int64_t ny : nodes_) {
    const double sum = sum_of(ny);
    if (sum > 0) rows.push_back({Value{std::to_string(ny)}, Value{names_.count(ny) ? names_.at(ny) : std::string()}, Value{sum}});
  }
  for (const auto& cluster : clusters) {
    // In logged mode the map was never filled, so null is passed instead of an empty map.
    const std::int64_t current = calculator_->get_cluster_current(branches, cluster, logged ? nullptr : &sums);
    if (current <= 0) continue;
    // A sorted copy makes the text independent of the order within the cluster: nodes 12 and 5
    // give "5 12".
    std::vector<std::int64_t> sorted = cluster;
    std::sort(sorted.begin(), sorted.end());
    std::string numbers, names;
    for (std::int64_t ny : sorted) {
      numbers += (numbers.empty() ? "" : " ") + std::to_string(ny);
      names += (names.empty() ? "" : ", ") + (names_.count(ny) ? names_.at(ny) : std::string());
    }
    rows.push_back({Value{numbers}, Value{"Кластер: " + names}, Value{current}});
  }
  return rows;
}

}  // namespace velto
