#pragma once
// Short circuits by the equivalent voltage source at the fault location (after IEC 60909): the
// network is passive (no load currents), and the only source is E = c·U_n/√3 at the faulted node f
// with c = kVoltageFactor; in per unit on the node's base E = c.
//
// With Z = Y⁻¹ of each sequence network (Z2 = Z1), the fault currents at f are
//   three-phase:             I1 = E / Z1_ff,                 I2 = I0 = 0
//   phase A to earth:        I1 = I2 = I0 = E / (Z1_ff + Z2_ff + Z0_ff)   (0 when Z0_ff is infinite)
// and the sequence voltages change at every node k by ΔV_k = −Z_kf·I_f. The current of a branch end
// is then its two-port applied to the ΔV of its ends:
//   at ip, into the branch:          I = Y_ff·ΔV_ip + Y_ft·ΔV_iq
//   at iq, in the ip→iq direction:   I = −(Y_tf·ΔV_ip + Y_tt·ΔV_iq)
// and phase A is I1 + I2 + I0. Angles are measured from E.
// A node whose positive-sequence part has no source has Z1 infinite: every current of a fault there
// is 0. An infinite impedance is reported as r = 0, x = kOpenCircuitOhm.

#include "engine/calc/outcome.h"
#include "engine/regime/network_structure.h"
#include "engine/short_circuit/sequence_network.h"
#include "engine/short_circuit/short_circuit_inputs.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace velto::engine {

inline constexpr double kVoltageFactor = 1.1;
inline constexpr double kOpenCircuitOhm = 1e9;

// Fault types of table nonsym (Type).
enum class FaultKind { Shunt = 0, OnePhase = 2, ThreePhase = 4 };

// Sequence currents, kA; phase A is their sum.
struct SequenceCurrents {
  Complex i1, i2, i0;
  Complex phase_a() const { return i1 + i2 + i0; }
};

struct BranchFaultCurrents {
  SequenceCurrents start;  // at ip, from ip into the branch
  SequenceCurrents end;    // at iq, in the ip→iq direction
};

// What the branch currents of the faults on one prepared network are computed from: each branch's
// end nodes, their kA per unit and its two-ports in both sequences. Shared, never changed, so that a
// fault's currents can be computed after the network was prepared anew.
struct FaultBranchBasis {
  struct Branch {
    int from = -1, to = -1;
    double ka_from = 0, ka_to = 0;
  };
  std::vector<Branch> branches;
  // The two-ports of each sequence, by branch: a sequence's pass over the branches reads its own alone.
  std::vector<TwoPort> positive, zero;
};

struct FaultResult {
  Complex z1_ohm, z2_ohm, z0_ohm;  // Thevenin impedances seen from the fault node
  SequenceCurrents fault;          // at the fault, kA
  // What its branch currents come from; they are computed only when asked for (branch_currents),
  // most callers read none. The Z columns are kept only for a sequence that carries current.
  SequenceCurrents fault_pu;
  std::vector<Complex> z1_column, z0_column;
  std::shared_ptr<const FaultBranchBasis> basis;
};

// The currents of every branch at both ends (ΔV = −z·I per sequence through the two-ports), and of
// one branch alone (the same numbers).
std::vector<BranchFaultCurrents> branch_currents(const FaultResult& result);
BranchFaultCurrents branch_currents(const FaultResult& result, std::size_t branch);

// The same numbers as arrays of real and imaginary parts, one pair per sequence and end, for whole
// columns: ΔV is taken once per node. A sequence without current keeps its arrays empty, and so does
// I2 where it repeats I1 (`negative_repeats_positive`).
struct BranchCurrentArrays {
  struct Parts {
    std::vector<double> re, im;
    bool empty() const { return re.empty(); }
  };
  std::array<Parts, 3> start, end;  // I1, I2, I0
  bool negative_repeats_positive = false;
  std::vector<Complex> node_dv;  // scratch
};
void branch_current_arrays(const FaultResult& result, BranchCurrentArrays& out);

class ShortCircuitSolver {
 public:
  // Builds (or keeps) the structure, assembles both sequence networks and factorises what changed;
  // inputs equal to the last prepared ones cost only their comparison. A failure names why the
  // network cannot be calculated.
  Outcome prepare(const ShortCircuitInputs& inputs);

  // Index of a node number in the prepared network, or -1.
  int node_index(std::int64_t number) const { return structure_.node_index(number); }
  bool node_in_service(int node) const { return in_service_[static_cast<std::size_t>(node)] != 0; }
  // Whether the node's part of the positive (zero) sequence network has a source (a path to earth).
  bool node_earthed_positive(int node) const { return positive_.earthed(node); }
  bool node_earthed_zero(int node) const { return zero_.earthed(node); }

  // The fault at node index f. False when a solve fails.
  bool solve(int f, FaultKind kind, FaultResult& result);

  long factorisations() const { return positive_.factorisations() + zero_.factorisations(); }

 private:
  Outcome check_values(const ShortCircuitInputs& inputs) const;
  std::shared_ptr<const FaultBranchBasis> make_basis() const;

  NetworkStructure structure_;
  ShortCircuitInputs prepared_;
  bool ready_ = false;
  SequenceNetwork positive_{Sequence::Positive};
  SequenceNetwork zero_{Sequence::Zero};
  std::vector<double> base_kv_;
  std::vector<char> in_service_;
  std::shared_ptr<const FaultBranchBasis> basis_;
  // The last solved columns of Z and their nodes (-1: none), kept while the factorisations hold, so
  // that the tasks of one node (shunt, one-phase, three-phase) solve each column once.
  std::vector<Complex> z1_, z0_;
  int z1_node_ = -1, z0_node_ = -1;
};

}  // namespace velto::engine
