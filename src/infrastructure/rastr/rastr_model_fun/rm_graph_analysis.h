#pragma once
// Topology of the branches in service of a steady-state model: dead ends and their radial chains,
// nodal points, transits (chains between nodal points) with their numbers in the field `transit`
// of nodes and branches, and, on request, the elements to switch off in contingency combinations
// marked in a field of the same tables.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "infrastructure/rastr/rastr_model_fun/branch_key.h"

namespace velto::rastr {

class RastrModel;
struct GraphData;

class NetworkAnalysis {
 public:
  static constexpr int MIN_NODAL_BRANCHES = 3;
  static constexpr int MIN_TRANSITS_FOR_DISABLE = 4;
  static constexpr double POWER_THRESHOLD = 1.0;  // MW
  static constexpr std::int64_t BRANCH_TYPE_SWITCH = 2;

  explicit NetworkAnalysis(RastrModel& rm) : rm(&rm) {}

  // Rebuilds the graph from the model and writes `transit`; with `disable_on` also sets `field` to 1
  // on the elements to switch off among the nodes of `selection_node_for_disable`.
  void network_analysis(bool disable_on = true, const std::string& field = "disable",
                        const std::string& selection_node_for_disable = "");

  // "NetworkAnalysis(transits=N)".
  std::string to_string() const;
  explicit operator bool() const { return !v__num_transit.empty(); }

  RastrModel* rm;
  // Branch to its transit number; kept across analyses, each sets only the branches it numbers.
  std::unordered_map<BranchKey, std::int64_t> v__num_transit;

 private:
  void load_graph_data(GraphData& g) const;
  void save_transit_to_nodes(GraphData& g) const;
  void save_transit_to_branches(GraphData& g);
  void mark_disable_elements(GraphData& g, const std::string& field, const std::string& selection) const;
};

}  // namespace velto::rastr
