/*
 * Numbers the transits of the network and writes the numbers to nodes and branches, optionally
 * marking elements to switch off. Node and branch rows are loaded into a GraphData, which the
 * graph steps fill in one after another. Nodes are saved before branches because the branch
 * numbers are derived from the node numbers. Marking comes last, as it selects nodes by the values
 * just written to the model.
 */
#include "infrastructure/rastr/rastr_model_fun/rm_graph_analysis.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_fun/rm_graph_data.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto::rastr {
namespace {

auto rm_graph_analysis_logger() { return velto::log::get("velto.infrastructure.rastr.graph"); }

const std::string TRANSIT(CALC_FIELD_TRANSIT);

// The caller's node selection narrowed to the nodal points with enough branches to be switched off.
std::string large_nodal_points(const std::string& selection) {
  // Nodal points hold their branch count as a negative number, so "at least N" becomes "less than
  // -(N-1)": for a minimum of 4 the test is <-3, which a stored -4 passes.
  const std::string own = TRANSIT + "<-" + std::to_string(NetworkAnalysis::MIN_TRANSITS_FOR_DISABLE - 1);
  return selection.empty() ? own : selection + "&" + own;
}

}  // namespace

void NetworkAnalysis::network_analysis(bool disable_on, const std::string& field,
                                       const std::string& selection_node_for_disable) {
  VLOG_INFO(rm_graph_analysis_logger(), "Анализ графа сети с заполнением поля {}", TRANSIT);
  GraphData g;
  load_graph_data(g);
  find_dead_ends(g);
  find_dead_end_chains(g);
  classify_nodes(g, MIN_NODAL_BRANCHES);
  assign_transit_numbers(g);
  save_transit_to_nodes(g);
  save_transit_to_branches(g);
  if (disable_on) mark_disable_elements(g, field, selection_node_for_disable);
}

std::string NetworkAnalysis::to_string() const { return fmt::format("NetworkAnalysis(transits={})", v__num_transit.size()); }

// All nodes are loaded, but only branches in service, so a node may have no entry in
// node_branches.
void NetworkAnalysis::load_graph_data(GraphData& g) const {
  for (const Row& row : rm->tb->node().get_array("ny", "")) g.all_nodes.push_back(as_int(row[0]));
  const Rows branches = rm->tb->vetv().get_array("ip,iq,np,groupid,tip,pl_ip", "sta=0");
  g.node_branches.reserve(g.all_nodes.size());
  g.active_branches.reserve(branches.size());
  g.branch_group.reserve(branches.size());
  g.branch_type.reserve(branches.size());
  g.branch_power.reserve(branches.size());
  for (const Row& row : branches) {
    const BranchKey b{as_int(row[0]), as_int(row[1]), as_int(row[2])};
    g.active_branches.push_back(b);
    g.node_branches[b.ip].push_back(b);
    // A branch with both ends at one node is listed there once, not twice.
    if (b.iq != b.ip) g.node_branches[b.iq].push_back(b);
    g.branch_group[b] = is_empty(row[3]) ? 0 : as_int(row[3]);
    g.branch_type[b] = is_empty(row[4]) ? 0 : as_int(row[4]);
    g.branch_power[b] = is_empty(row[5]) ? 0.0 : as_double(row[5]);
  }
}

// Transit nodes get their positive transit number, nodal points their negated branch count. Only
// transit nodes enter node_to_transit, so a branch cannot take a nodal point's count for its
// number.
void NetworkAnalysis::save_transit_to_nodes(GraphData& g) const {
  Rows records;
  for (const auto& [number, nodes] : g.transit_to_nodes)
    for (const std::int64_t node : nodes) {
      records.push_back({node, number});
      g.node_to_transit[node] = number;
    }
  for (const auto& [node, count] : g.nodal_points) records.push_back({node, std::int64_t{-count}});
  if (!records.empty()) rm->tb->node().set_array("ny," + TRANSIT, records, 2);
}

// A branch takes the number of its ip node, else of its iq node. When neither lies in a transit,
// as between two nodal points, it becomes a transit of its own: with the counter at 7 it gets 8.
// Dead ends are skipped.
void NetworkAnalysis::save_transit_to_branches(GraphData& g) {
  Rows records;
  for (const BranchKey& b : g.active_branches) {
    if (g.is_dead_end(b)) continue;
    std::int64_t number = 0;
    if (const auto at_ip = g.node_to_transit.find(b.ip); at_ip != g.node_to_transit.end())
      number = at_ip->second;
    else if (const auto at_iq = g.node_to_transit.find(b.iq); at_iq != g.node_to_transit.end())
      number = at_iq->second;
    else {
      number = ++g.transit_counter;
      g.single_branch_transits.insert(b);
    }
    v__num_transit[b] = number;
    records.push_back({b.ip, b.iq, b.np, number});
  }
  if (!records.empty()) rm->tb->vetv().set_array("ip,iq,np," + TRANSIT, records, 2);
}

void NetworkAnalysis::mark_disable_elements(GraphData& g, const std::string& field, const std::string& selection) const {
  RastrTable nodes = rm->tb->node();
  const std::string nodal = large_nodal_points(selection);
  nodes.select(nodal);
  // Without a large nodal point nothing is marked, branches included.
  if (nodes.count() == 0) {
    VLOG_INFO(rm_graph_analysis_logger(), "По выборке {} узлов не найдено", nodal);
    return;
  }
  nodes.cols()(field).calc(Value{std::int64_t{1}});

  // Widens the choice from large nodal points to the caller's whole selection, which the following
  // get_array without a selection argument reads.
  nodes.select(selection);
  if (nodes.count() == 0) {
    VLOG_INFO(rm_graph_analysis_logger(), "По выборке {} узлов не найдено", selection);
    return;
  }
  std::vector<std::int64_t> chosen_nodes;
  for (const Row& row : nodes.get_array("ny")) chosen_nodes.push_back(as_int(row[0]));

  std::unordered_map<std::int64_t, double> uhom;
  // The empty selection reads the voltages of all nodes, not just the chosen ones; a missing
  // voltage becomes 0.
  for (const Row& row : nodes.get_array("ny,uhom", "")) uhom[as_int(row[0])] = is_empty(row[1]) ? 0.0 : as_double(row[1]);

  const auto branches = find_disable_branches(g, chosen_nodes, uhom, POWER_THRESHOLD, BRANCH_TYPE_SWITCH);
  if (branches.empty()) return;
  Rows records;
  for (const BranchKey& b : branches) records.push_back({b.ip, b.iq, b.np, std::int64_t{1}});
  rm->tb->vetv().set_array("ip,iq,np," + field, records, 2);
}

}  // namespace velto::rastr
