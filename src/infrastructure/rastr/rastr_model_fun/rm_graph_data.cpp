/*
 * Reduces the graph of branches in service to nodal points and numbered transits, then picks
 * branches to switch off. The steps share one GraphData and must run in order: the degree-one
 * nodes seed the dead-end chains, the marked chains decide which nodes count as nodal, and the
 * nodes left over are the starting points for numbering. The final selection only reads the
 * record, and it needs node_to_transit, single_branch_transits and the flow, group and type maps
 * filled before it is called.
 */
#include "infrastructure/rastr/rastr_model_fun/rm_graph_data.h"

#include <cmath>

namespace velto::rastr {

const std::pmr::vector<BranchKey>& GraphData::branches_of(std::int64_t node) const {
  // One shared empty list lets the look-up return a reference for a node without branches and
  // leave the map unchanged.
  static const std::pmr::vector<BranchKey> none;
  const auto found = node_branches.find(node);
  return found == node_branches.end() ? none : found->second;
}

void find_dead_ends(GraphData& g) {
  GraphData::Map<std::int64_t, int> degree(&g.arena);
  degree.reserve(g.all_nodes.size());
  for (const BranchKey& b : g.active_branches) {
    ++degree[b.ip];
    ++degree[b.iq];
  }
  // Parallel branches count separately, so a node hanging on two of them has degree 2 and is no
  // dead end. A node without branches never enters the map.
  for (const auto& [node, count] : degree)
    if (count == 1) g.dead_end_nodes.insert(node);
}

// Walks inward from each degree-one node while exactly one unmarked branch remains. With 1-2-3 and
// two more branches at 3, it marks 1-2 and 2-3, adds nodes 1 and 2, and stops at 3. Where several
// chains meet, the earlier walks stop at the fork and the last one may go on, since by then the
// others are marked. Each step marks a branch, so the walk ends.
void find_dead_end_chains(GraphData& g) {
  std::pmr::vector<std::int64_t> found(&g.arena);
  for (const std::int64_t start : g.all_nodes) {
    if (!g.dead_end_nodes.count(start)) continue;
    std::int64_t current = start;
    for (;;) {
      const BranchKey* only = nullptr;
      int unmarked = 0;
      for (const BranchKey& b : g.branches_of(current)) {
        if (g.is_dead_end(b)) continue;
        ++unmarked;
        only = &b;
      }
      if (unmarked != 1) break;
      g.dead_end_branches.insert(*only);
      found.push_back(current);
      current = only->other_end(current);
    }
  }
  g.dead_end_nodes.insert(found.begin(), found.end());
}

// Dead-end branches do not count towards the degree. With a minimum of 3, a node with four
// branches, two of them dead-end, has a count of 2 and becomes a transit node.
void classify_nodes(GraphData& g, int min_nodal_branches) {
  for (const std::int64_t node : g.all_nodes) {
    if (g.dead_end_nodes.count(node)) continue;
    int count = 0;
    for (const BranchKey& b : g.branches_of(node))
      if (!g.is_dead_end(b)) ++count;
    if (count >= min_nodal_branches) {
      g.nodal_points.emplace_back(node, count);
      g.nodal_count[node] = count;
    } else {
      g.transit_nodes.push_back(node);
    }
  }
}

// Walks both ways from each unvisited transit node until a nodal point. For N1-a-b-N2 starting at
// a, the nodes are a and b and the end branches N1-a and b-N2. A branch joining two nodal points
// directly gets no number here, as walks start only from transit nodes.
void assign_transit_numbers(GraphData& g) {
  GraphData::Set<std::int64_t> visited(&g.arena);
  visited.reserve(g.transit_nodes.size());
  for (const std::int64_t first : g.transit_nodes) {
    if (visited.count(first)) continue;
    visited.insert(first);
    const std::int64_t number = ++g.transit_counter;
    std::pmr::vector<std::int64_t>& nodes = g.transit_to_nodes[number];
    std::pmr::vector<BranchKey>& ends = g.transit_end_branches[number];
    nodes.push_back(first);
    // From the first node every branch is followed, dead-end ones too; later nodes skip those.
    for (const BranchKey& start : g.branches_of(first)) {
      std::int64_t next = start.other_end(first);
      BranchKey end_branch = start;
      for (;;) {
        if (g.is_nodal_point(next)) {
          ends.push_back(end_branch);
          break;
        }
        visited.insert(next);
        nodes.push_back(next);
        bool moved = false;
        for (const BranchKey& b : g.branches_of(next)) {
          if (g.is_dead_end(b)) continue;
          for (const std::int64_t end : {b.ip, b.iq}) {
            if (visited.count(end)) continue;
            next = end;
            end_branch = b;
            moved = true;
            break;
          }
          if (moved) break;
        }
        // A side that runs out of unvisited nodes adds no end branch, so a transit can have fewer
        // than two ends; nothing is then selected from it.
        if (!moved) break;
      }
    }
  }
}

namespace {

// Gives the flow one orientation relative to the transit, whichever way the branch is written: the
// sign turns when ip is the nodal end. A branch without a stored flow counts as 0.
double power_out_of_transit(const GraphData& g, const BranchKey& b) {
  const auto found = g.branch_power.find(b);
  const double p = found == g.branch_power.end() ? 0.0 : found->second;
  return g.is_nodal_point(b.ip) ? -p : p;
}

std::int64_t group_of(const GraphData& g, const BranchKey& b) {
  const auto found = g.branch_group.find(b);
  return found == g.branch_group.end() ? 0 : found->second;
}

double voltage_sum(const std::unordered_map<std::int64_t, double>& uhom, const BranchKey& b) {
  double sum = 0;
  for (const std::int64_t end : {b.ip, b.iq}) {
    const auto found = uhom.find(end);
    if (found != uhom.end()) sum += found->second;
  }
  return sum;
}

// One end when the transit carries little of its own (or both ends are windings of one group),
// both when its end flows differ by more than the threshold.
void select_transit_end_to_disable(const GraphData& g, const std::pmr::vector<BranchKey>& ends,
                                   const std::unordered_map<std::int64_t, double>& uhom, double power_threshold,
                                   std::int64_t switch_type, std::unordered_set<BranchKey>& chosen) {
  if (ends.size() < 2) return;
  const BranchKey& b1 = ends[0];
  const BranchKey& b2 = ends[1];
  const std::int64_t group = group_of(g, b1);
  if (group != 0 && group == group_of(g, b2)) {
    chosen.insert(voltage_sum(uhom, b1) > voltage_sum(uhom, b2) ? b1 : b2);
    return;
  }
  // The signs are already aligned, so a flow passing straight through cancels. With nodal points 1
  // and 4, 50 on 1-2 gives -50 and 49.5 on 3-4 stays 49.5; the sum is 0.5 in magnitude, below a
  // threshold of 1, and only one end is chosen.
  if (std::abs(power_out_of_transit(g, b1) + power_out_of_transit(g, b2)) > power_threshold) {
    chosen.insert(b1);
    chosen.insert(b2);
    return;
  }
  const auto type = g.branch_type.find(b1);
  const bool b1_is_switch = type != g.branch_type.end() && type->second == switch_type;
  chosen.insert(b1_is_switch ? b2 : b1);
}

}  // namespace

std::unordered_set<BranchKey> find_disable_branches(
    const GraphData& g, const std::vector<std::int64_t>& nodes,
    const std::unordered_map<std::int64_t, double>& uhom, double power_threshold, std::int64_t switch_type) {
  std::unordered_set<BranchKey> chosen;
  std::unordered_set<std::int64_t> processed;
  for (const std::int64_t node : nodes) {
    if (g.dead_end_nodes.count(node)) continue;
    for (const BranchKey& b : g.branches_of(node)) {
      if (g.is_dead_end(b)) continue;
      if (g.single_branch_transits.count(b)) {
        chosen.insert(b);
        continue;
      }
      // Either end of the branch may be a nodal point without a transit number, so iq is tried
      // when ip has none.
      auto transit = g.node_to_transit.find(b.ip);
      if (transit == g.node_to_transit.end()) transit = g.node_to_transit.find(b.iq);
      if (transit == g.node_to_transit.end()) continue;
      const std::int64_t number = transit->second;
      const auto ends = g.transit_end_branches.find(number);
      // A transit is decided once, however many of its nodes or branches are met.
      if (processed.count(number) || ends == g.transit_end_branches.end() || ends->second.empty()) continue;
      processed.insert(number);
      select_transit_end_to_disable(g, ends->second, uhom, power_threshold, switch_type, chosen);
    }
  }
  return chosen;
}

}  // namespace velto::rastr
