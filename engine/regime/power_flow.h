#pragma once
// One AC regime calculation over a network description, kept alive between calculations so that the
// structure, the symbolic analysis of the Jacobian and every buffer are reused while the network's
// nodes and branch ends stay the same.
//
// After a calculation that converged or stopped unconverged (code 0 or 1) the description holds the
// results: node voltages and angles, pg of base nodes, qg of base and generator nodes, pg, qmin and
// qmax summed from in-service generators, sta = 1 (in_service false) with zero voltage for nodes
// left without supply, and the generators' shares of their node's generation. A calculation refused
// or failed (code 2) changes nothing.
//
// A calculation that only opens or closes a few branches of the last converged regime goes on that
// regime's kept factorisation (kept_factorisation_path.h) and otherwise by the full Newton path; both
// give the same results within the tolerance.

#include "engine/regime/kept_factorisation_path.h"
#include "engine/regime/network.h"
#include "engine/regime/regime_model.h"
#include "engine/regime/regime_result.h"

#include <vector>

namespace velto::engine {

class PowerFlow {
 public:
  RegimeReport solve(Network& network, const RegimeSettings& settings);

  const std::vector<NodeFlows>& node_flows() const { return node_flows_; }
  const std::vector<BranchFlows>& branch_flows() const { return branch_flows_; }
  // The model of the last calculation (its Jacobian factorisation is kept for sensitivities).
  RegimeModel& model() { return model_; }
  // Off: every calculation takes the full Newton path (to compare the two).
  void use_kept_factorisation(bool on);
  // Calculations that converged on the kept factorisation so far.
  long kept_factorisation_solves() const { return kept_solves_; }

 private:
  NrOutcome iterate(const NrOptions& options, bool stored_start);
  // The results into the nodes and generators, and the nodes' load and shunt flows.
  void write_back(Network& network);
  void distribute_to_generators(Network& network);
  // Of a supplied node whose results were written.
  static NodeFlows node_flows_of(const NetworkNode& node, double vm);

  // In-service generators of one node, summed for sharing the node's generation among them.
  struct GeneratorSum {
    int count = 0;
    double qmin = 0, qmax = 0, pmin = 0, pmax = 0;
  };

  RegimeModel model_;
  KeptFactorisationPath kept_;
  bool use_kept_ = true;
  long kept_solves_ = 0;
  std::vector<GeneratorSum> generator_sums_;
  std::vector<NodeFlows> node_flows_;
  std::vector<BranchFlows> branch_flows_;
};

}  // namespace velto::engine
