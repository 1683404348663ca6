#pragma once
// The working record of one network analysis: the graph of the branches in service and what the
// steps found in it. Made fresh for every analysis.

#include <cstdint>
#include <map>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "infrastructure/rastr/rastr_model_fun/branch_key.h"

namespace velto::rastr {

struct GraphData {
  template <class T>
  using Set = std::pmr::unordered_set<T>;
  template <class K, class V>
  using Map = std::pmr::unordered_map<K, V>;

  // Every container of one analysis lives in this arena: tens of thousands of small nodes are made
  // and dropped together.
  std::pmr::monotonic_buffer_resource arena;

  std::pmr::vector<std::int64_t> all_nodes{&arena};
  std::pmr::vector<BranchKey> active_branches{&arena};
  Map<std::int64_t, std::pmr::vector<BranchKey>> node_branches{&arena};
  Set<std::int64_t> dead_end_nodes{&arena};
  Set<BranchKey> dead_end_branches{&arena};
  // In the order of classification, with a hashed look-up beside it.
  std::pmr::vector<std::pair<std::int64_t, int>> nodal_points{&arena};
  Map<std::int64_t, int> nodal_count{&arena};
  std::pmr::vector<std::int64_t> transit_nodes{&arena};
  std::pmr::map<std::int64_t, std::pmr::vector<std::int64_t>> transit_to_nodes{&arena};
  std::pmr::map<std::int64_t, std::pmr::vector<BranchKey>> transit_end_branches{&arena};
  Map<std::int64_t, std::int64_t> node_to_transit{&arena};
  Set<BranchKey> single_branch_transits{&arena};
  std::int64_t transit_counter = 0;
  Map<BranchKey, std::int64_t> branch_group{&arena};
  Map<BranchKey, double> branch_power{&arena};
  Map<BranchKey, std::int64_t> branch_type{&arena};

  bool is_nodal_point(std::int64_t node) const { return nodal_count.count(node) > 0; }
  bool is_dead_end(const BranchKey& branch) const { return dead_end_branches.count(branch) > 0; }
  const std::pmr::vector<BranchKey>& branches_of(std::int64_t node) const;
};

// The steps on the graph alone, in the order the analysis runs them.
void find_dead_ends(GraphData& g);
void find_dead_end_chains(GraphData& g);
void classify_nodes(GraphData& g, int min_nodal_branches);
void assign_transit_numbers(GraphData& g);

// The branches to switch off for the given nodes, with the nominal voltages of the nodes.
std::unordered_set<BranchKey> find_disable_branches(
    const GraphData& g, const std::vector<std::int64_t>& nodes,
    const std::unordered_map<std::int64_t, double>& uhom, double power_threshold, std::int64_t switch_type);

}  // namespace velto::rastr
