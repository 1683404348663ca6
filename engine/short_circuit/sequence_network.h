#pragma once
// One sequence network of a short-circuit calculation: its nodal admittance matrix Y in per unit
// (100 MVA, node uhom as voltage base) over the structure of the regime's network, factorised once
// while its values stay the same, and the columns of Z = Y⁻¹ solved from it one faulted node at a time.
//
// Positive (= negative) sequence: the branches' series impedances r + jx with their ratios (charging,
// conductances, node shunts and loads are neglected), plus every in-service generator as the shunt
// 1 / (r + jx) at its node.
// Zero sequence: the branches with sta0 = 0 and (r0, x0) not both 0 — a switch (r = x = 0, no ratio)
// takes part as in the positive sequence — with r0 + jx0, b0 and the magnitude of their ratio; the
// generators' 1 / (r0 + jx0) where r0, x0 are not both 0; and the node earthing gsh0 − j·bsh0 of the
// nodes with tip0 = 0.
// Branch states (sta 1, 2, 3) and off nodes apply as in the regime: an end at an off node is open.
//
// A part of the network that has no shunt at all (no generator in the positive sequence, no earthing
// in the zero sequence) has no path to earth: its impedances are infinite. Its rows become rows of
// the identity, so Y stays regular, and its nodes are reported as not earthed.

#include "engine/regime/branch_admittance.h"
#include "engine/regime/complex_sparse_lu.h"
#include "engine/regime/network_structure.h"
#include "engine/short_circuit/short_circuit_inputs.h"

#include <vector>

namespace velto::engine {

enum class Sequence { Positive, Zero };

class SequenceNetwork {
 public:
  explicit SequenceNetwork(Sequence sequence, ComplexSparseLu::Form form = ComplexSparseLu::Form::Native)
      : sequence_(sequence), lu_(form) {}

  // Assembles Y over `structure` (built from inputs.network).
  void assemble(const ShortCircuitInputs& inputs, const NetworkStructure& structure);
  // Factorises Y when its values differ from those of the kept factorisation; `new_structure` forces a
  // fresh symbolic analysis.
  LuStatus factorise(const NetworkStructure& structure, bool new_structure);

  // Column f of Z (p.u.); false, leaving `z` untouched, when node f has no path to earth.
  bool impedance_column(int f, std::vector<Complex>& z);

  // Whether the node is in service and has a path to earth in this sequence.
  bool earthed(int node) const { return earthed_[static_cast<std::size_t>(node)] != 0; }
  // The branch's two-port in this sequence as its state leaves it (p.u.).
  const TwoPort& two_port(std::size_t branch) const { return two_ports_[branch]; }
  long factorisations() const { return factorisations_; }
  // After a factorisation found singular: the node without a pivot, or -1 when not known.
  int singular_node() const { return lu_.singular_unknown(); }

 private:
  BranchState connection(const ShortCircuitInputs& inputs, std::size_t b, const BranchSlots& slots) const;
  NetworkBranch sequence_branch(const ShortCircuitInputs& inputs, std::size_t b) const;
  void add_shunts(const ShortCircuitInputs& inputs, const NetworkStructure& structure);
  void isolate_unearthed(const NetworkStructure& structure);
  int root(int i);

  Sequence sequence_;
  std::vector<TwoPort> two_ports_;
  std::vector<Complex> y_;
  std::vector<Complex> factorised_y_;
  std::vector<char> has_shunt_;
  std::vector<char> earthed_;
  std::vector<int> parent_;
  ComplexSparseLu lu_;
  long factorisations_ = 0;
};

}  // namespace velto::engine
