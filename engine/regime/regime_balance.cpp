/*
 * Adds up the flows of a solved regime into one balance per group number: a pass over the nodes,
 * then one over the branches, both feeding the same map. Network rows and flow rows are paired by
 * index, so they must describe the same network. A group gets an entry only when some row falls
 * into it, so readers must expect missing numbers.
 */
#include "engine/regime/regime_balance.h"

namespace velto::engine {

namespace {

std::int64_t group_of(const NetworkNode& node, Grouping grouping) {
  switch (grouping) {
    case Grouping::Area: return node.area;
    case Grouping::Territory: return node.territory;
    case Grouping::LoadGroup: return node.load_group;
  }
  return 0;
}

std::int64_t own_group_of(const NetworkBranch& branch, Grouping grouping) {
  switch (grouping) {
    case Grouping::Area: return branch.area;
    case Grouping::Territory: return branch.territory;
    case Grouping::LoadGroup: return branch.load_group;
  }
  return 0;
}

}  // namespace

void sum_balances(const Network& network, const NetworkStructure& structure, const std::vector<NodeFlows>& nodes,
                  const std::vector<BranchFlows>& branches, Grouping grouping, GroupBalances& out) {
  out.clear();
  // Neighbouring nodes and branches mostly share a group: the last group's sum is kept at hand
  // (references into the map stay valid as it grows).
  std::int64_t last_group = 0;
  // Null until the first lookup: a first row in group 0 equals the initial last_group and would
  // otherwise skip the lookup.
  GroupBalance* last_sum = nullptr;
  auto sum_of = [&](std::int64_t group) -> GroupBalance& {
    if (!last_sum || group != last_group) {
      last_sum = &out[group];
      last_group = group;
    }
    return *last_sum;
  };
  for (std::size_t i = 0; i < network.nodes.size() && i < nodes.size(); ++i) {
    auto& sum = sum_of(group_of(network.nodes[i], grouping));
    sum.load_mw += nodes[i].load_mw;
    sum.load_mvar += nodes[i].load_mvar;
    sum.shunt_mw += nodes[i].shunt_mw;
  }
  const auto& slots = structure.branches();
  for (std::size_t b = 0; b < network.branches.size() && b < branches.size(); ++b) {
    const auto& branch = network.branches[b];
    auto group = own_group_of(branch, grouping);
    // A branch with area 0 whose from node is in area 3 counts in area 3; if the node has 0 too,
    // the sum goes under key 0.
    if (group == 0) group = group_of(network.nodes[slots[b].from], grouping);
    auto& sum = sum_of(group);
    const auto& flow = branches[b];
    sum.losses_mw += flow.p_loss();
    if (branch.is_transformer()) {
      sum.transformer_series_mvar += flow.series_mvar;
      sum.transformer_shunt_mvar += flow.shunt_mvar;
    } else {
      sum.line_series_mvar += flow.series_mvar;
      sum.line_shunt_mvar += flow.shunt_mvar;
    }
  }
}

}  // namespace velto::engine
