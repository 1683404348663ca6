#pragma once
// A regime that differs from a converged reference regime only in the admittances among a few nodes
// (branches opened or closed, the outage loops of a contingency study), solved on the reference's
// factorised Jacobian plus a low-rank correction instead of refactorising at every step.
//
// Let J₀ = J_ref(x₀) be the reference network's Jacobian at its solution x₀, and ΔY = Y − Y_ref the
// change of the nodal admittances, nonzero only in the rows and columns of a node set C. The changed
// network's Jacobian at x₀ is A = J(x₀) = J₀ + ΔJ, where ΔJ holds the same formulas as the Jacobian
// (newton_raphson.h) applied to ΔY at x₀: for an entry (i, j) of C×C with Δt_ij = V_i·conj(ΔY_ij·V_j)
//   j ≠ i:  [ Im Δt_ij   Re Δt_ij ; −Re Δt_ij   Im Δt_ij ]
//   j = i:  [ −ΔQ_i + Im Δt_ii   ΔP_i + Re Δt_ii ; ΔP_i − Re Δt_ii   ΔQ_i + Im Δt_ii ]
// with ΔS_i = ΔP_i + jΔQ_i = V_i·conj(Σ_j ΔY_ij·V_j) (the load characteristics do not change).
// So ΔJ = E·D·Eᵀ, where E (n×m) picks the m free unknowns of C and D is their m×m block. By
// Sherman–Morrison–Woodbury, with W = J₀⁻¹·E and G = Eᵀ·W,
//   A⁻¹·b = J₀⁻¹·b − W·(I + D·G)⁻¹·D·Eᵀ·(J₀⁻¹·b).
// The kept factors are J₀ = P̃ᵀ·L·U·Q̃ᵀ (P̃ the row order with the row scales, Q̃ the column order;
// triangular_factors.h), so J₀⁻¹ = Q̃·U⁻¹·L⁻¹·P̃ and, with z = L⁻¹·P̃·b (the forward half),
//   J₀⁻¹·b = Q̃·U⁻¹·z,   Eᵀ·J₀⁻¹·b = R·z with R = Eᵀ·Q̃·U⁻¹,   W = Q̃·U⁻¹·W̃ with W̃ = L⁻¹·P̃·E,
//   A⁻¹·b = Q̃·U⁻¹·(z − W̃·(I + D·G)⁻¹·D·R·z),   G = R·W̃.
// W̃'s columns are forward solves of unit vectors and R's rows transposed solves with U of unit
// vectors, both sparse (the nodes reachable in the factors' graphs, a small part of the network),
// and G their m×m products. A step is then one forward half, m short dot products and m short
// updates of z between the halves, and one backward half: no more than a plain solve. W̃ and R
// depend on the reference alone, so the last few are kept for the outages that follow (an outage
// loop meets a node again in the next branches). The iteration
//   x_{k+1} = x_k − A⁻¹·F(x_k)
// takes the true mismatches F of the changed network, so where it stops (max |F| below the
// tolerance) is a solution as good as the full Newton path's; A only sets the rate, which is linear
// and fast while x stays near x₀. Three things make it cheaper:
//   - From the reference's solution F(x₀) differs from the reference's own mismatch only in the rows
//     of C and of the cut nodes' neighbours: those rows are summed anew, the rest taken over (a wrong
//     start mismatch could only slow the steps, and a start that already meets the tolerance is
//     evaluated in full before it counts).
//   - From the reference's solution the mismatch lies in the changed nodes' rows, F(x₀) = E·f (but
//     for the reference's own, below its tolerance), and then A⁻¹·E·f = Q̃·U⁻¹·W̃·(I + D·G)⁻¹·f: the
//     first step, a full Newton step on the changed network, needs only the backward half.
//   - A step leaves out the mismatches far below the tolerance: they lie away from the change, where
//     the forward half then need not go (triangular_factors.h), and being below it they keep no step
//     from counting as the solution (the stop is tested on all of F).
//   - The steps are accelerated (anderson_acceleration.h): the slowly decaying part of the error
//     that plain chord steps leave is taken out from the last steps, which roughly halves the steps
//     of the outages that move the state most.
// The start. An outage loop that puts back only the branch states starts each outage from the last
// one's result, which in the changed network can lie far from any regime (the last outage's branch
// closed again across the angle its opening made, a node it cut off back at a flat voltage); from
// there Newton's iteration, on either path, may end at another solution of the equations, with
// currents of several times the lines' ratings. The reference's solution (the nodes cut off now at 0)
// is a start whose mismatch lies in the changed nodes' rows: of the two, the one with the smaller
// largest mismatch is taken, and it stays the start of the full path should this one give up.
//
// Each step must reduce the largest mismatch, and each two steps halve it, but for one step in a
// calculation that may rise to a few times the mismatch before it. The path gives up, and
// the caller takes the full Newton path from the same start, when a step fails that, after a few
// steps, on a singular correction or a non-finite value, and when a generator node would change
// role at its reactive limits (that changes the unknowns).
//
// Nodes the change cuts off (supplied in the reference, not now) become held unknowns. Their island no
// longer couples to the supplied network, so the system with their rows and columns replaced by the
// identity solves the supplied network's step exactly, with zero steps at the cut nodes; the change
// from J₀ to that system lies in the rows and columns of C and the cut nodes alone (a cut node's
// neighbours are cut too, or in C because their diagonal lost the branch), and enters D as
// (identity − J₀) in the cut nodes' rows and the ΔY blocks above in the others.
//
// Whether a calculation can take the path is decided on the built model: the same structure, every
// node supplied in both with the same equations (role, powers, set point, limits), no node supplied
// that was not, and the admittances changed among few nodes (related); few nodes cut off besides
// (small). A generator node that the model's stored start holds at a reactive limit where the
// reference's holds its set point is told apart: started at its set point instead, it relates (the
// caller releases it), so that an outage loop's results do not carry the limits one outage reached
// into the outages after it. A related calculation leaves the reference in place; any other that
// converges on the full path becomes the reference.

#include "engine/regime/anderson_acceleration.h"
#include "engine/regime/jacobian_blocks.h"
#include "engine/regime/newton_raphson.h"
#include "engine/regime/reactive_limits.h"
#include "engine/regime/reduced_jacobian.h"
#include "engine/regime/solver_bus.h"
#include "engine/regime/triangular_factors.h"

#include <memory>
#include <optional>
#include <vector>

namespace velto::engine {

class RegimeModel;

class KeptFactorisationPath {
 public:
  KeptFactorisationPath();
  ~KeptFactorisationPath();
  KeptFactorisationPath(const KeptFactorisationPath&) = delete;
  KeptFactorisationPath& operator=(const KeptFactorisationPath&) = delete;

  // How a built model relates to the reference.
  struct Relation {
    bool related = false;  // same structure and node equations, admittances changed among few nodes
    bool small = false;    // and few nodes cut off besides
    // Not related only because these generator nodes start held at a reactive limit where the
    // reference's hold their set points (RegimeModel::release_held_limits).
    std::vector<int> to_release;
    bool applies() const { return related && small; }
  };
  Relation relate(const RegimeModel& model);

  // Keeps the model's converged regime as the reference; its Jacobian is factorised when first needed.
  void keep(const RegimeModel& model);
  void forget() { kept_ = false; }

  // Iterates the model from the better of two starts: its own start state and the reference's
  // solution. On giving up that start is left in the model and none is returned; the buses are never
  // changed.
  std::optional<NrOutcome> solve(RegimeModel& model, const NrOptions& options);

 private:
  bool factorise_reference(RegimeModel& model);
  bool prepare_correction(RegimeModel& model);
  // The corrected step: step_ ← −A⁻¹·mismatch on full-length vectors (held entries stay 0), the
  // mismatches below `negligible` left out.
  void corrected_solve(const std::vector<double>& mismatch, double negligible);
  // The first step from a start whose mismatch lies in the changed nodes' rows (the reference's
  // solution): F = E·f, and A⁻¹·E·f = W·(I + D·EᵀW)⁻¹·f needs no solve with the factors. False when
  // the mismatch elsewhere is not negligible.
  bool step_from_columns(const std::vector<double>& mismatch, double largest);
  // Evaluates the model at the start of the two with the smaller largest mismatch, left in the model,
  // and answers that mismatch.
  double evaluate_start(RegimeModel& model);

  bool kept_ = false;
  bool factorised_ = false;
  // The newton's specification count after the last pack of equations that relate to the reference
  // with no node cut off (then those of every such model are the same).
  long packed_at_ = -1;
  long structure_version_ = -1;
  std::vector<Complex> y_;
  std::vector<SolverBus> buses_;
  std::vector<int> generator_nodes_;  // of buses_
  std::vector<char> supplied_;
  VoltageState state_;
  std::vector<Complex> voltages_;  // at the reference solution
  std::vector<Complex> injections_;
  std::vector<double> mismatch_;
  JacobianBlocks blocks_;          // J₀
  ReducedJacobian jacobian_;
  TriangularFactors factors_;      // J₀'s, for the solves of the correction

  // The nodes whose admittances changed in the present calculation, and its low-rank correction.
  std::vector<int> changed_nodes_;
  std::vector<char> changed_;  // 1: supplied with changed admittances, 2: cut off
  std::vector<int> changed_rows_;  // the changed nodes and the neighbours of cut ones
  // Rows of Y that differed from the reference's at the last relate (or keep), and the model's
  // assembly count then: rows outside these the model has not summed anew since are still equal.
  std::vector<int> differing_rows_;
  std::vector<int> candidate_rows_;
  bool differing_known_ = false;
  long related_assemblies_ = -1;
  struct Correction;
  std::unique_ptr<Correction> correction_;
  struct KeptColumns;
  std::unique_ptr<KeptColumns> columns_;
  std::vector<double> step_;
  AndersonAcceleration acceleration_{3};
  ReactiveLimitCheck reactive_check_;
  VoltageState start_;
  VoltageState reference_start_, stored_start_;
};

}  // namespace velto::engine
