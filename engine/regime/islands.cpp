#include "engine/regime/islands.h"

#include <numeric>

namespace velto::engine {

int IslandFinder::root(int i) {
  while (parent_[i] != i) {
    parent_[i] = parent_[parent_[i]];
    i = parent_[i];
  }
  return i;
}

int IslandFinder::find(const Network& network, const NetworkStructure& structure, std::vector<char>& supplied) {
  const int n = structure.node_count();
  parent_.resize(n);
  std::iota(parent_.begin(), parent_.end(), 0);
  // The flags first, in one pass: the loops below then read bytes instead of whole node records.
  in_service_.resize(n);
  is_base_.resize(n);
  for (int i = 0; i < n; ++i) {
    const auto& node = network.nodes[i];
    in_service_[i] = node.in_service ? 1 : 0;
    is_base_[i] = node.in_service && node_type_of(node.tip) == NodeType::Base ? 1 : 0;
  }
  const auto& slots = structure.branches();
  for (std::size_t b = 0; b < slots.size(); ++b) {
    if (branch_state_of(network.branches[b].state) != BranchState::On) continue;
    const int f = slots[b].from;
    const int t = slots[b].to;
    if (!in_service_[f] || !in_service_[t]) continue;
    const int rf = root(f);
    const int rt = root(t);
    if (rf != rt) parent_[rf] = rt;
  }
  island_has_base_.assign(n, 0);
  for (int i = 0; i < n; ++i)
    if (is_base_[i]) island_has_base_[root(i)] = 1;
  supplied.assign(n, 0);
  int unsupplied = 0;
  for (int i = 0; i < n; ++i) {
    if (!in_service_[i]) continue;
    supplied[i] = island_has_base_[root(i)];
    if (!supplied[i]) ++unsupplied;
  }
  return unsupplied;
}

}  // namespace velto::engine
