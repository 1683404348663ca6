#pragma once
// The per-unit model of one regime calculation, built from a network description: the structure
// (kept while the description's nodes and branch ends stay the same, together with the symbolic
// analysis of its Jacobian), the nodal admittances of the branches' present states, the node roles and
// specified powers, and the start state.
//
// Building it also applies the rules that precede every calculation:
//   - in-service Generator rows are summed into their nodes (pg, qmin, qmax);
//   - islands without an in-service base node are de-energised;
//   - values are checked: a non-finite value, or an in-service node without nominal voltage, refuses
//     the calculation with the cause named.

#include "engine/regime/branch_admittance.h"
#include "engine/regime/islands.h"
#include "engine/regime/network.h"
#include "engine/regime/network_structure.h"
#include "engine/regime/newton_raphson.h"
#include "engine/regime/solver_bus.h"

#include <string>
#include <vector>

namespace velto::engine {

// How the state is initialised.
//   Stored: the network's voltages (vras, delta); set points for base and generator nodes, except
//           generators stored at a reactive limit off their set point, which start held there;
//           nodes with vras 0 start flat.
//   Flat:   vzd or uhom and zero angles; base nodes keep their angles.
//   Current: the network's voltages as they are, for every node (sensitivities at a solved regime).
enum class StartMode { Stored, Flat, Current };

// Generation of a node after its Generator rows are summed in; a node without them has its own
// (pg, qmin, qmax), not copied here.
struct NodeGeneration {
  bool has_generators = false;  // the node has Generator rows (in any state)
  double p_mw = 0;
  double qmin_mvar = 0;
  double qmax_mvar = 0;
};

class RegimeModel {
 public:
  // Builds the model; a failure names why the network cannot be calculated.
  Outcome build(const Network& network, StartMode start);

  const NetworkStructure& structure() const { return structure_; }
  // Changes whenever the structure is built anew.
  long structure_version() const { return structure_version_; }
  const std::vector<Complex>& y() const { return y_; }
  std::vector<SolverBus>& buses() { return buses_; }
  const std::vector<SolverBus>& buses() const { return buses_; }
  VoltageState& state() { return state_; }
  // Complex voltages (p.u.) of the state as last evaluated by the iteration.
  const std::vector<Complex>& voltages() const { return newton_.voltages(); }
  const VoltageState& state() const { return state_; }
  NewtonRaphson& newton() { return newton_; }
  // Per node: supplied (in service and in an island with a base node).
  const std::vector<char>& supplied() const { return supplied_; }
  int unsupplied_count() const { return unsupplied_; }
  const std::vector<NodeGeneration>& generation() const { return generation_; }
  // Generator rows mapped to node indices (-1: node missing).
  const std::vector<int>& generator_nodes() const { return generator_nodes_; }
  // Branch b as the regime sees it: which ends are connected (a dead end counts as open), its closed
  // two-port (zero when off) and the admittances it adds to Y.
  BranchState connection(std::size_t b) const { return connections_[b]; }
  const TwoPort& closed_two_port_of(std::size_t b) const { return closed_[b]; }
  const TwoPort& effective_two_port_of(std::size_t b) const { return two_ports_[b]; }
  // The same for all branches at once, for loops over them.
  const std::vector<BranchState>& connections() const { return connections_; }
  const std::vector<TwoPort>& closed_two_ports() const { return closed_; }
  const std::vector<BranchFlowConstants>& flow_constants() const { return flow_constants_; }
  // Of the generator nodes the stored start holds at a reactive limit, gives those listed back the
  // buses that hold their set points, and starts them there.
  void release_held_limits(const std::vector<int>& nodes);
  // Rows of Y the last build summed anew (all of them when rewrote_all_rows()), and a count of the
  // builds that assembled Y: a caller that saw every assembly knows which rows can differ.
  const std::vector<int>& rewritten_rows() const { return rewritten_rows_; }
  bool rewrote_all_rows() const { return all_rows_rewritten_; }
  long assemblies() const { return assemblies_; }

 private:
  Outcome check_values(const Network& network) const;
  Outcome first_faulty_value(const Network& network) const;
  void sum_generators(const Network& network);
  void assemble_admittances(const Network& network);
  // The buses' roles and the start state, in one pass over the node records.
  void set_roles_and_start(const Network& network, StartMode start);
  void set_role(int i, const NetworkNode& node);
  void set_start(int i, const NetworkNode& node, StartMode start);

  NetworkStructure structure_;
  long structure_version_ = 0;
  NewtonRaphson newton_;
  IslandFinder islands_;
  std::vector<char> supplied_;
  int unsupplied_ = 0;
  std::vector<NodeGeneration> generation_;
  std::vector<int> generator_nodes_;
  // The generator nodes the stored start holds at a reactive limit, with their buses before.
  struct HeldLimit {
    int node = 0;
    SolverBus holding_set_point;
  };
  std::vector<HeldLimit> held_;
  // The node numbers generator_nodes_ were looked up for, and the structure they index.
  std::vector<std::int64_t> generator_node_numbers_;
  long generators_mapped_for_ = -1;
  std::vector<TwoPort> two_ports_;
  struct BranchInputs {
    double r, x, g, b, ratio, ratio_im, from_kv, to_kv;
    bool operator==(const BranchInputs&) const = default;
  };
  std::vector<TwoPort> closed_;
  std::vector<BranchInputs> closed_inputs_;
  std::vector<BranchFlowConstants> flow_constants_;
  long assembled_for_ = -1;  // the structure version y_ and two_ports_ belong to
  long assemblies_ = 0;
  bool all_rows_rewritten_ = true;
  std::vector<int> rewritten_rows_;
  std::vector<char> row_rewritten_;
  std::vector<double> nominal_kv_;
  std::vector<double> shunt_scale_;  // µS to per unit at nominal_kv_: 1e-6·U²/S_b
  std::vector<Complex> shunts_;  // added to the diagonal of supplied nodes
  std::vector<BranchState> connections_;
  std::vector<Complex> y_;
  std::vector<SolverBus> buses_;
  VoltageState state_;
};

}  // namespace velto::engine
