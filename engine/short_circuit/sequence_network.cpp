/*
 * Turns the model's branches, generators and node earthings into the nodal matrix of one sequence,
 * finds which connected parts reach earth, and solves single columns of the inverse. Assembly adds
 * each branch's two-port to Y while a union-find merges the ends of closed branches, then adds the
 * shunts, and last overwrites the rows of parts that have none. Calls must run assemble,
 * factorise, impedance_column, since each works on what the one before left in the members.
 */
#include "engine/short_circuit/sequence_network.h"

#include <cmath>

namespace velto::engine {

namespace {

// Physical admittance (S) at a node as per unit on its voltage base.
Complex to_per_unit(Complex y_siemens, double base_kv) { return y_siemens * (base_kv * base_kv / kBaseMva); }

// r and x must not both be 0, or this divides by zero; add_shunts skips such generators before
// calling it.
Complex admittance_of(double r_ohm, double x_ohm) { return 1.0 / Complex(r_ohm, x_ohm); }

bool is_switch(const NetworkBranch& b) { return b.r_ohm == 0 && b.x_ohm == 0 && !b.is_transformer(); }

}  // namespace

// Union-find lookup that also points visited nodes at their grandparents, which shortens later
// lookups; it therefore changes parent_ even when only asked a question.
int SequenceNetwork::root(int i) {
  while (parent_[i] != i) {
    parent_[i] = parent_[parent_[i]];
    i = parent_[i];
  }
  return i;
}

BranchState SequenceNetwork::connection(const ShortCircuitInputs& inputs, std::size_t b,
                                        const BranchSlots& slots) const {
  const auto& branch = inputs.network.branches[b];
  BranchState state = branch_state_of(branch.state);
  if (sequence_ == Sequence::Zero) {
    const auto& zero = inputs.branches[b];
    const bool takes_part = zero.in_service && (zero.r_ohm != 0 || zero.x_ohm != 0 || is_switch(branch));
    if (!takes_part) return BranchState::Off;
  }
  if (state == BranchState::Off) return state;
  // The branch's own state and its end nodes combine: a branch open at its start whose iq node is
  // off has both ends open and becomes Off.
  bool from_open = state == BranchState::OffAtStart || !inputs.network.nodes[slots.from].in_service;
  bool to_open = state == BranchState::OffAtEnd || !inputs.network.nodes[slots.to].in_service;
  if (from_open && to_open) return BranchState::Off;
  if (from_open) return BranchState::OffAtStart;
  if (to_open) return BranchState::OffAtEnd;
  return BranchState::On;
}

NetworkBranch SequenceNetwork::sequence_branch(const ShortCircuitInputs& inputs, std::size_t b) const {
  NetworkBranch branch = inputs.network.branches[b];
  branch.g_us = 0;
  if (sequence_ == Sequence::Positive) {
    branch.b_us = 0;
    return branch;
  }
  const auto& zero = inputs.branches[b];
  if (!is_switch(branch)) {
    branch.r_ohm = zero.r_ohm;
    branch.x_ohm = zero.x_ohm;
  }
  branch.b_us = zero.b_us;
  if (branch.is_transformer()) {
    // Only the size of the ratio is kept, so its phase shift drops out: 0.6 + j0.8 becomes 1.0.
    branch.ratio = std::abs(Complex(branch.ratio, branch.ratio_im));
    branch.ratio_im = 0;
  }
  return branch;
}

void SequenceNetwork::assemble(const ShortCircuitInputs& inputs, const NetworkStructure& structure) {
  const int n = structure.node_count();
  const auto& nodes = inputs.network.nodes;
  y_.assign(static_cast<std::size_t>(structure.y_size()), Complex(0, 0));
  has_shunt_.assign(n, 0);
  parent_.resize(n);
  for (int i = 0; i < n; ++i) parent_[i] = i;

  const auto& slots = structure.branches();
  two_ports_.resize(slots.size());
  for (std::size_t b = 0; b < slots.size(); ++b) {
    const auto& s = slots[b];
    const BranchState state = connection(inputs, b, s);
    if (state == BranchState::Off) {
      // resize keeps entries of the previous assembly, so a branch that is now off must be reset
      // or its old two-port would still carry current.
      two_ports_[b] = {};
      continue;
    }
    const auto branch = sequence_branch(inputs, b);
    const TwoPort t = effective_two_port(closed_two_port(branch, nodes[s.from].nominal_kv, nodes[s.to].nominal_kv),
                                         state);
    two_ports_[b] = t;
    y_[s.ff] += t.ff;
    y_[s.ft] += t.ft;
    y_[s.tf] += t.tf;
    y_[s.tt] += t.tt;
    // Only a branch closed at both ends joins two parts. One open at an end can still earth its
    // closed end through b_us, which sequence_branch has set to 0 in the positive sequence,
    // leaving generators as the only shunts there.
    if (state == BranchState::On) {
      const int a = root(s.from), c = root(s.to);
      if (a != c) parent_[a] = c;
      if (branch.b_us != 0) has_shunt_[s.from] = has_shunt_[s.to] = 1;
    } else if (branch.b_us != 0) {
      has_shunt_[state == BranchState::OffAtStart ? s.to : s.from] = 1;
    }
  }
  add_shunts(inputs, structure);
  isolate_unearthed(structure);
}

void SequenceNetwork::add_shunts(const ShortCircuitInputs& inputs, const NetworkStructure& structure) {
  const auto& nodes = inputs.network.nodes;
  const auto& diagonal = structure.y_diagonal();
  const auto& generators = inputs.network.generators;
  for (std::size_t g = 0; g < generators.size(); ++g) {
    const int i = structure.node_index(generators[g].node);
    if (i < 0 || !generators[g].in_service || !nodes[i].in_service) continue;
    const auto& z = inputs.generators[g];
    const double r = sequence_ == Sequence::Positive ? z.r_ohm : z.r0_ohm;
    const double x = sequence_ == Sequence::Positive ? z.x_ohm : z.x0_ohm;
    if (r == 0 && x == 0) continue;
    // With a 110 kV node and a 100 MVA base the factor is 110² / 100 = 121, so a generator of
    // j12.1 Ohm adds −j10 p.u.
    y_[diagonal[i]] += to_per_unit(admittance_of(r, x), nodes[i].nominal_kv);
    has_shunt_[i] = 1;
  }
  if (sequence_ != Sequence::Zero) return;
  for (int i = 0; i < structure.node_count(); ++i) {
    const auto& earthing = inputs.nodes[i];
    if (!nodes[i].in_service || !earthing.earthed || (earthing.g_us == 0 && earthing.b_us == 0)) continue;
    y_[diagonal[i]] += to_per_unit(Complex(earthing.g_us, -earthing.b_us) * 1e-6, nodes[i].nominal_kv);
    has_shunt_[i] = 1;
  }
}

void SequenceNetwork::isolate_unearthed(const NetworkStructure& structure) {
  const int n = structure.node_count();
  std::vector<char> part_earthed(n, 0);
  // All roots are marked before any node is judged, because a shunt at a late node earths the
  // earlier nodes of its part too.
  for (int i = 0; i < n; ++i)
    if (has_shunt_[i]) part_earthed[root(i)] = 1;
  earthed_.assign(n, 0);
  const auto& starts = structure.y_row_starts();
  const auto& diagonal = structure.y_diagonal();
  for (int i = 0; i < n; ++i) {
    earthed_[i] = part_earthed[root(i)];
    if (earthed_[i]) continue;
    // Entries of this row couple it only to nodes of its own part, which are isolated too.
    for (int k = starts[i]; k < starts[i + 1]; ++k) y_[k] = Complex(0, 0);
    // A zeroed row would leave the matrix singular; the 1 on the diagonal gives this node a pivot
    // without touching the earthed parts.
    y_[diagonal[i]] = Complex(1, 0);
  }
}

LuStatus SequenceNetwork::factorise(const NetworkStructure& structure, bool new_structure) {
  if (new_structure || lu_.size() != structure.node_count() || !lu_.analysed()) {
    const LuStatus analysed = lu_.analyse(structure.node_count(), structure.y_row_starts(), structure.y_columns());
    if (analysed != LuStatus::Ok) return analysed;
    factorised_y_.clear();
  }
  if (lu_.factorised() && y_ == factorised_y_) return LuStatus::Ok;
  // Forgotten before the attempt, so that a failed factorisation cannot later pass for a match
  // with the same values.
  factorised_y_.clear();
  const LuStatus status = lu_.factor(y_);
  ++factorisations_;
  if (status == LuStatus::Ok) factorised_y_ = y_;
  return status;
}

bool SequenceNetwork::impedance_column(int f, std::vector<Complex>& z) {
  if (!earthed(f)) return false;
  z.assign(static_cast<std::size_t>(lu_.size()), Complex(0, 0));
  // A unit current injected at f: solving Y·z = e_f in place leaves Z_kf in z[k] for each node k.
  z[static_cast<std::size_t>(f)] = Complex(1, 0);
  return lu_.solve(z) == LuStatus::Ok;
}

}  // namespace velto::engine
