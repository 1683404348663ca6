#pragma once
// The working record of one network analysis: the graph of the branches in service and what the
// steps found in it. Made fresh for every analysis.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "infrastructure/rastr/rastr_model_fun/branch_key.h"

namespace velto::rastr {

struct GraphData {
  std::vector<std::int64_t> all_nodes;
  std::vector<BranchKey> active_branches;
  std::unordered_map<std::int64_t, std::vector<BranchKey>> node_branches;
  std::unordered_set<std::int64_t> dead_end_nodes;
  std::unordered_set<BranchKey, BranchKeyHash> dead_end_branches;
  // In the order of classification, with a hashed look-up beside it.
  std::vector<std::pair<std::int64_t, int>> nodal_points;
  std::unordered_map<std::int64_t, int> nodal_count;
  std::vector<std::int64_t> transit_nodes;
  std::map<std::int64_t, std::vector<std::int64_t>> transit_to_nodes;
  std::map<std::int64_t, std::vector<BranchKey>> transit_end_branches;
  std::unordered_map<std::int64_t, std::int64_t> node_to_transit;
  std::unordered_set<BranchKey, BranchKeyHash> single_branch_transits;
  std::int64_t transit_counter = 0;
  std::unordered_map<BranchKey, std::int64_t, BranchKeyHash> branch_group;
  std::unordered_map<BranchKey, double, BranchKeyHash> branch_power;
  std::unordered_map<BranchKey, std::int64_t, BranchKeyHash> branch_type;

  bool is_nodal_point(std::int64_t node) const { return nodal_count.count(node) > 0; }
  bool is_dead_end(const BranchKey& branch) const { return dead_end_branches.count(branch) > 0; }
  const std::vector<BranchKey>& branches_of(std::int64_t node) const;
};

// The steps on the graph alone, in the order the analysis runs them.
void find_dead_ends(GraphData& g);
void find_dead_end_chains(GraphData& g);
void classify_nodes(GraphData& g, int min_nodal_branches);
void assign_transit_numbers(GraphData& g);

// The branches to switch off for the given nodes, with the nominal voltages of the nodes.
std::unordered_set<BranchKey, BranchKeyHash> find_disable_branches(
    const GraphData& g, const std::vector<std::int64_t>& nodes,
    const std::unordered_map<std::int64_t, double>& uhom, double power_threshold, std::int64_t switch_type);

}  // namespace velto::rastr
