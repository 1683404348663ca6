/*
 * Finds which in-service nodes are connected to a base node and counts those that are not. Each
 * call refreshes the node and branch flags while comparing them with the kept ones, then either
 * mends the previous answer or rebuilds it with a union-find over the closed branches. Both routes
 * update the kept answer before copying it to the caller, so the next call can start from it;
 * forget() is needed when the structure changes without changing its sizes.
 */
#include "engine/regime/islands.h"

#include <numeric>

namespace velto::engine {

int IslandFinder::root(int i) {
  while (parent_[i] != i) {
    // Path halving: each visited node is hung on its grandparent. For the chain 3→2→1→0, root(3)
    // leaves 3→1 and goes on from 1, which shortens later lookups.
    parent_[i] = parent_[parent_[i]];
    i = parent_[i];
  }
  return i;
}

int IslandFinder::find(const Network& network, const NetworkStructure& structure, std::vector<char>& supplied) {
  const int n = structure.node_count();
  const auto& slots = structure.branches();
  // The sizes must be compared before the resizes below, which would make them equal.
  bool known = known_ && in_service_.size() == static_cast<std::size_t>(n) &&
               branch_on_.size() == slots.size();
  in_service_.resize(n);
  is_base_.resize(n);
  branch_on_.resize(slots.size());
  // The flags first, in one pass: the loops below then read bytes instead of whole node records.
  for (int i = 0; i < n; ++i) {
    const auto& node = network.nodes[i];
    const char in_service = node.in_service ? 1 : 0;
    const char base = node.in_service && node_type_of(node.tip) == NodeType::Base ? 1 : 0;
    // Compared before being overwritten. A single changed node flag rules out the local mend,
    // which accounts for branch changes only.
    known &= in_service == in_service_[i] && base == is_base_[i];
    in_service_[i] = in_service;
    is_base_[i] = base;
  }
  toggled_.clear();
  for (std::size_t b = 0; b < slots.size(); ++b) {
    const char on = branch_state_of(network.branches[b].state) == BranchState::On ? 1 : 0;
    if (on != branch_on_[b]) toggled_.push_back(static_cast<int>(b));
    branch_on_[b] = on;
  }
  known_ = true;
  if (!known) return find_in_full(structure, supplied);
  int opened = -1;
  for (const int b : toggled_) {
    const int f = slots[b].from;
    const int t = slots[b].to;
    if (!in_service_[f] || !in_service_[t]) continue;  // never joined anything
    if (branch_on_[b]) {
      // A branch closed between two supplied nodes leaves the answer as it was; with an unsupplied
      // end, a whole island might gain supply.
      if (!supplied_[f] || !supplied_[t]) return find_in_full(structure, supplied);
    } else {
      if (opened >= 0) return find_in_full(structure, supplied);
      opened = b;
    }
  }
  // Opening a branch inside an unsupplied island changes nothing. One end is enough to test, since
  // the branch had joined both ends in one island.
  if (opened >= 0 && supplied_[slots[opened].from] &&
      !mend_after_opening(structure, slots[opened].from, slots[opened].to))
    return find_in_full(structure, supplied);
  supplied = supplied_;
  return unsupplied_;
}

bool IslandFinder::mend_after_opening(const NetworkStructure& structure, int from, int to) {
  const auto& slots = structure.branches();
  const auto& starts = structure.node_branch_starts();
  const auto& incident = structure.node_branches();
  stamp_.resize(in_service_.size(), 0);
  side_.resize(in_service_.size(), 0);
  // When the counter wraps to 0, old stamps could match a new search, so they are cleared and
  // counting restarts at 1. Otherwise raising the number invalidates the old marks without
  // touching the arrays.
  if (++search_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    search_ = 1;
  }
  const int ends[2] = {from, to};
  std::size_t next[2] = {0, 0};
  for (int s = 0; s < 2; ++s) {
    queue_[s].assign(1, ends[s]);
    stamp_[ends[s]] = search_;
    side_[ends[s]] = static_cast<char>(s + 1);
  }
  // One node of each side in turn; the side whose queue runs out first is a whole island.
  for (;;) {
    // Taking turns ties the work to the smaller part: if 3 nodes are cut off from 10000, the
    // search ends after about 3 nodes on each side.
    for (int s = 0; s < 2; ++s) {
      auto& queue = queue_[s];
      if (next[s] == queue.size()) {
        // A base node here means this side keeps its supply but says nothing about the other side,
        // hence the full search. Without one, the base node that supplied the island must lie on
        // the other side, so just these nodes lose supply.
        for (const int i : queue)
          if (is_base_[i]) return false;
        for (const int i : queue) supplied_[i] = 0;
        unsupplied_ += static_cast<int>(queue.size());
        return true;
      }
      const int i = queue[next[s]++];
      for (int e = starts[i]; e < starts[i + 1]; ++e) {
        const int b = incident[e];
        if (!branch_on_[b]) continue;
        const int j = slots[b].from == i ? slots[b].to : slots[b].from;
        if (!in_service_[j]) continue;
        if (stamp_[j] == search_) {
          if (side_[j] != s + 1) return true;  // the searches met: still one island
          continue;
        }
        stamp_[j] = search_;
        side_[j] = static_cast<char>(s + 1);
        queue.push_back(j);
      }
    }
  }
}

int IslandFinder::find_in_full(const NetworkStructure& structure, std::vector<char>& supplied) {
  const int n = structure.node_count();
  parent_.resize(n);
  std::iota(parent_.begin(), parent_.end(), 0);
  const auto& slots = structure.branches();
  for (std::size_t b = 0; b < slots.size(); ++b) {
    if (!branch_on_[b]) continue;
    const int f = slots[b].from;
    const int t = slots[b].to;
    if (!in_service_[f] || !in_service_[t]) continue;
    const int rf = root(f);
    const int rt = root(t);
    if (rf != rt) parent_[rf] = rt;
  }
  // Marked only after all the joins, because a root can still become a child while branches are
  // being merged.
  island_has_base_.assign(n, 0);
  for (int i = 0; i < n; ++i)
    if (is_base_[i]) island_has_base_[root(i)] = 1;
  supplied_.assign(n, 0);
  int unsupplied = 0;
  for (int i = 0; i < n; ++i) {
    if (!in_service_[i]) continue;
    supplied_[i] = island_has_base_[root(i)];
    if (!supplied_[i]) ++unsupplied;
  }
  unsupplied_ = unsupplied;
  supplied = supplied_;
  return unsupplied;
}

}  // namespace velto::engine
