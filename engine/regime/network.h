#pragma once
// Plain description of a steady-state network in the physical units of the model tables (kV, MW, Mvar,
// Ohm, µS). The power-flow core reads it and writes its results back into the same records, so a table
// layer only has to copy columns in and out.

#include <cstdint>
#include <string>
#include <vector>

namespace velto::engine {

// Node type as the models store it (tip): 0 base (slack), 1 load (PQ), 2..4 generator (PV).
enum class NodeType { Base, Load, Generator };

inline NodeType node_type_of(std::int64_t tip) {
  if (tip == 0) return NodeType::Base;
  return tip >= 2 ? NodeType::Generator : NodeType::Load;
}

struct NetworkNode {
  std::int64_t number = 0;    // ny
  std::int64_t tip = 1;       // stored type, see NodeType
  bool in_service = true;     // sta == 0; the solver clears it for nodes left without supply
  double nominal_kv = 0;      // uhom
  double load_mw = 0;         // pn
  double load_mvar = 0;       // qn
  double gen_mw = 0;          // pg: input of load and PV nodes, result of base nodes
  double gen_mvar = 0;        // qg: input of load nodes, result of base and PV nodes
  double setpoint_kv = 0;     // vzd
  double qmin = 0;            // Mvar
  double qmax = 0;            // Mvar
  double shunt_g_us = 0;      // gsh, µS
  double shunt_b_us = 0;      // bsh, µS; > 0 absorbs (reactor)
  std::int64_t load_characteristic = 0;  // nsx
  std::int64_t area = 0;                 // na
  std::int64_t territory = 0;            // npa
  std::int64_t load_group = 0;           // nga
  double voltage_kv = 0;      // vras: start value and result
  double angle_deg = 0;       // delta: start value and result; the base node's angle is its input

  bool operator==(const NetworkNode&) const = default;
};

// Branch state (sta): on, off, off at its start ip, off at its end iq.
enum class BranchState { On = 0, Off = 1, OffAtStart = 2, OffAtEnd = 3 };

inline BranchState branch_state_of(std::int64_t sta) {
  if (sta == 2) return BranchState::OffAtStart;
  if (sta == 3) return BranchState::OffAtEnd;
  return sta == 0 ? BranchState::On : BranchState::Off;
}

struct NetworkBranch {
  std::int64_t from = 0;      // ip
  std::int64_t to = 0;        // iq
  std::int64_t parallel = 0;  // np
  std::int64_t state = 0;     // sta, see BranchState
  double r_ohm = 0;           // referred to the ip side
  double x_ohm = 0;
  double g_us = 0;            // a line has half at each end, a transformer all at ip
  double b_us = 0;            // < 0 is capacitive charging
  double ratio = 0;           // ktr = Re(U_iq / U_ip); 0 = no transformer
  double ratio_im = 0;        // kti = Im(U_iq / U_ip)
  std::int64_t area = 0;      // na; 0 = area of the ip node
  std::int64_t territory = 0; // npa
  std::int64_t load_group = 0;// nga

  bool is_transformer() const { return ratio != 0; }
  bool operator==(const NetworkBranch&) const = default;
};

struct NetworkGenerator {
  std::int64_t number = 0;    // Num
  std::int64_t node = 0;      // Node
  bool in_service = true;     // sta == 0
  double p_mw = 0;            // P: input; a base node's generators get their share of the result
  double pmin_mw = 0;
  double pmax_mw = 0;
  double qmin_mvar = 0;
  double qmax_mvar = 0;
  double q_mvar = 0;          // Q: result, the share of the node's qg

  bool operator==(const NetworkGenerator&) const = default;
};

struct Network {
  std::vector<NetworkNode> nodes;
  std::vector<NetworkBranch> branches;
  std::vector<NetworkGenerator> generators;

  bool operator==(const Network&) const = default;
};

// Regime settings (com_regim row 0).
struct RegimeSettings {
  double tolerance_mva = 1.0;   // neb_p: largest mismatch accepted, MW / Mvar
  int max_iterations = 100;     // it_max
  bool flat_start = false;      // "p": start from vzd / uhom and zero angles
};

// Return codes of a regime calculation.
enum class RegimeCode { Converged = 0, NotConverged = 1, Failed = 2 };

}  // namespace velto::engine
