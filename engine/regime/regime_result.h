#pragma once
// Results of a regime calculation beyond what is written back into the network description.

#include "engine/regime/network.h"

#include <string>
#include <vector>

namespace velto::engine {

struct NodeFlows {
  double load_mw = 0;     // load drawn at the solved voltage
  double load_mvar = 0;
  double shunt_mw = 0;    // gsh·V²
  double shunt_mvar = 0;  // bsh·V², > 0 absorbed (qsh)
};

struct BranchFlows {
  double p_start = 0;     // pl_ip: from ip into the branch
  double q_start = 0;     // ql_ip
  double p_end = 0;       // pl_iq: arriving at iq in the ip→iq direction
  double q_end = 0;       // ql_iq
  double i_start_a = 0;   // ib
  double i_end_a = 0;     // ie
  double series_mvar = 0; // reactive loss in the series impedance, I²·x
  double shunt_mvar = 0;  // reactive power of its shunts, b·V² (< 0 charging)

  double p_loss() const { return p_start - p_end; }
  double q_loss() const { return q_start - q_end; }
};

struct RegimeReport {
  RegimeCode code = RegimeCode::Failed;
  int iterations = 0;
  double max_mismatch_mva = 0;
  int unsupplied_nodes = 0;  // in-service nodes de-energised by this calculation
  std::string cause;         // Russian, for the log, when not converged
};

}  // namespace velto::engine
