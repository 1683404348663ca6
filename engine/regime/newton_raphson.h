#pragma once
// Newton–Raphson power flow in polar form.
//
// Unknowns, per node i in per unit: the angle θ_i and the magnitude V_i, taken as x_i = ln V_i so that
// the update V_i ← V_i·exp(Δx_i) keeps every magnitude positive (∂/∂ln V = V·∂/∂V). θ_i is free for
// Voltage and Load nodes, V_i only for Load nodes; held unknowns keep their values (see BusRole).
//
// Mismatch equations, with the injections S_i = P_i + jQ_i = V_i·conj(Σ_j Y_ij·V_j) (V complex):
//   ΔP_i = P_i − (P_gen,i − P_load,i·f_P(V_i)) = 0      for free θ_i
//   ΔQ_i = Q_i − (Q_gen,i − Q_load,i·f_Q(V_i)) = 0      for free V_i
// where f_P, f_Q are the static load characteristics (load_characteristic.h).
//
// Jacobian blocks, with t_ij = V_i·conj(Y_ij·V_j):
//   j ≠ i:  ∂P_i/∂θ_j = Im t_ij     ∂P_i/∂ln V_j = Re t_ij
//           ∂Q_i/∂θ_j = −Re t_ij    ∂Q_i/∂ln V_j = Im t_ij
//   j = i:  ∂P_i/∂θ_i = −Q_i + Im t_ii     ∂P_i/∂ln V_i = P_i + Re t_ii + P_load,i·u·f_P'(u)
//           ∂Q_i/∂θ_i = P_i − Re t_ii      ∂Q_i/∂ln V_i = Q_i + Im t_ii + Q_load,i·u·f_Q'(u)
// The full pattern has a row and a column for every unknown, held or free, so it stays one for every
// combination of node roles and branch states (network_structure.h); the system factorised keeps
// only the free rows and columns (reduced_jacobian.h).
//
// Each step solves J·Δx = −F with the sparse LU, refactorised while the pivot order stays sound.
// A step that raises the largest mismatch more than tenfold is halved (a few times at most) before
// it is taken, so that a poor start does not throw the state out of reach.
// Near the solution the Jacobian changes little, and a step with the kept factorisation reduces the
// mismatch at about twice the rate of the last step with a fresh one. The factorisation is kept when
// at that rate a few such steps reach the tolerance; any role change, or a step that reduces the
// mismatch less than expected, brings a fresh Jacobian.
// Generator nodes are checked against their reactive limits once the mismatch is small
// (reactive_limits.h); a role change re-evaluates the mismatch before the next step.
// The iteration stops when max |F| < tolerance (converged), at the iteration limit or on divergence
// (not converged), or on a singular matrix or a non-finite value (failed); the state then holds the
// last finite iterate.

#include "engine/regime/branch_admittance.h"
#include "engine/regime/jacobian_blocks.h"
#include "engine/regime/network.h"
#include "engine/regime/network_structure.h"
#include "engine/regime/solver_bus.h"
#include "engine/regime/reduced_jacobian.h"
#include "engine/regime/sparse_lu.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto::engine {

struct NrOptions {
  double tolerance_pu = 0.01;
  int max_iterations = 100;
};

struct NrOutcome {
  RegimeCode code = RegimeCode::Failed;
  int iterations = 0;
  double max_mismatch_pu = 0;
  std::string cause;  // Russian, for the log, when not converged
};

// The state of the iteration: magnitudes (p.u.) and angles (rad) per node.
struct VoltageState {
  std::vector<double> vm;
  std::vector<double> va;
};

class NewtonRaphson {
 public:
  // Sizes the buffers for a (re)built structure and forgets the analyses of the old one.
  void prepare(const NetworkStructure& structure);

  // Iterates from `state` until one of the stop conditions; `buses` may change role at reactive limits.
  NrOutcome solve(const NetworkStructure& structure, const std::vector<Complex>& y, std::vector<SolverBus>& buses,
                  VoltageState& state, const NrOptions& options);

  // Builds and factorises the Jacobian at `state` (for sensitivities).
  LuStatus factorise_at(const NetworkStructure& structure, const std::vector<Complex>& y,
                        const std::vector<SolverBus>& buses, const VoltageState& state);
  // Solves Jᵀ·x = b in place with the last factorisation (2 entries per node, held ones 0).
  LuStatus solve_transposed(std::vector<double>& rhs) { return reduced_.solve_transposed(rhs); }

  // Evaluates voltages, injections and mismatches at `state` (mismatch 0 in held rows); returns max |F|
  // over free rows, NaN when a value is not finite.
  double evaluate(const NetworkStructure& structure, const std::vector<Complex>& y,
                  const std::vector<SolverBus>& buses, const VoltageState& state);
  // The same after `state` took `step` (2 entries per node, θ then ln V) from the state last evaluated:
  // the voltages are turned by the step's angles instead of formed anew from the state.
  double evaluate_after_step(const NetworkStructure& structure, const std::vector<Complex>& y,
                             const std::vector<SolverBus>& buses, const VoltageState& state,
                             const std::vector<double>& step);
  const std::vector<double>& mismatch() const { return mismatch_; }

  // For an iteration whose node roles stay fixed (the kept factorisation's): `pack` gathers what the
  // mismatch needs of each node into short arrays, read by the two calls below instead of the bus
  // records (a pass over those costs about as much as the sums over Y). `buses` must outlive them.
  void pack(const std::vector<SolverBus>& buses);
  // Counts the specifications of node equations so far (pack and every evaluation with buses): a
  // caller that packed the same equations at a count still current need not pack them again.
  long specifications() const { return specifications_; }
  // Evaluates at `state` with the voltages turned from those of a state `near` this one
  // (near_voltages of `near` as evaluated).
  double evaluate_near_packed(const NetworkStructure& structure, const std::vector<Complex>& y,
                              const VoltageState& state, const VoltageState& near,
                              const std::vector<Complex>& near_voltages);
  // Whether `state` is `near` but for rounding and for nodes whose voltage is now 0 (cut off).
  static bool near_same_state(const VoltageState& state, const VoltageState& near);
  // The same when `state` is `near` but for rounding and for nodes whose voltage is now 0 (cut off):
  // the voltages, injections and mismatches of `near` (as evaluated with the same node equations)
  // are taken over and only the rows listed are summed anew, those whose admittances or neighbours'
  // voltages changed. Falls back to evaluate_near_packed when a state differs by more than rounding.
  double evaluate_from_near_packed(const NetworkStructure& structure, const std::vector<Complex>& y,
                                   const VoltageState& state, const VoltageState& near,
                                   const std::vector<Complex>& near_voltages,
                                   const std::vector<Complex>& near_injections,
                                   const std::vector<double>& near_mismatch, const std::vector<int>& rows);
  // Takes `step` into `state` (θ + Δθ, V·e^{Δln V} for the free unknowns) and evaluates there as
  // evaluate_after_step does, on the packed buses.
  double take_step_packed(const NetworkStructure& structure, const std::vector<Complex>& y, VoltageState& state,
                          const std::vector<double>& step);
  // The Jacobian's blocks at `state`, evaluated anew.
  const JacobianBlocks& jacobian_at(const NetworkStructure& structure, const std::vector<Complex>& y,
                                    const std::vector<SolverBus>& buses, const VoltageState& state);

  // Complex voltages and injections S_i of the last evaluation.
  const std::vector<Complex>& voltages() const { return voltage_; }
  const std::vector<Complex>& injections() const { return injection_; }
  // Symbolic analyses made so far (for tests and benchmarks).
  long analyses() const { return reduced_.analyses(); }
  // The cause of a failed factorisation of the Jacobian, with the node it concerns when known.
  std::string jacobian_failure(const NetworkStructure& structure, LuStatus status) const;

 private:
  // What one solve works on.
  struct Problem {
    const NetworkStructure& structure;
    const std::vector<Complex>& y;
    std::vector<SolverBus>& buses;
    VoltageState& state;
    const NrOptions& options;
  };

  // The steps of one solve.
  // Switches generator nodes at their reactive limits once the mismatch is small; true when a role
  // changed (then `largest` is evaluated anew).
  bool apply_reactive_limits(Problem& p, double& largest);
  // Converged, at the iteration limit or diverging: fills `out` and answers true.
  static bool stop_test(double largest, const NrOptions& options, NrOutcome& out);
  // Solves for the Newton step with the current factorisation and takes it, halved while it
  // multiplies the mismatch; false when the solve fails.
  bool newton_step(Problem& p, double& largest);
  // Whether the next step may reuse the present factorisation.
  static bool kept_factorisation_suffices(bool fresh, double before, double after, double tolerance);
  double evaluate_at_voltages(const NetworkStructure& structure, const std::vector<Complex>& y,
                              const std::vector<SolverBus>& buses, const VoltageState& state);
  // Each node's free unknowns and specified injections from `buses`, at the voltages of `state`
  // (at u = 1 without it); those of voltage-dependent loads are taken anew at each evaluation.
  void specify(const std::vector<SolverBus>& buses, const VoltageState* state);
  void respecify_dependent(const VoltageState& state);
  // Row i of the sums over Y and its mismatches at voltage_.
  void evaluate_row(int i, const NetworkStructure& structure, const std::vector<Complex>& y);
  // All rows; max |F| over free rows, NaN when a value is not finite.
  double evaluate_rows(const NetworkStructure& structure, const std::vector<Complex>& y);
  // Puts the last finite iterate back and reports the failure.
  NrOutcome failed_on_non_finite(Problem& p, NrOutcome& out, const char* cause);

  // Makes the system of the present roles current and factorises the Jacobian at `state`.
  LuStatus factorise(const NetworkStructure& structure, const std::vector<Complex>& y,
                     const std::vector<SolverBus>& buses, const VoltageState& state);
  void fill_jacobian(const NetworkStructure& structure, const std::vector<Complex>& y,
                     const std::vector<SolverBus>& buses, const VoltageState& state);

  std::vector<Complex> voltage_;
  std::vector<Complex> injection_;
  std::vector<double> mismatch_;
  // The node equations by node, in short arrays: the loops over rows read these instead of the bus
  // records (a pass over those costs about as much as the sums over Y).
  struct Specified {
    const std::vector<SolverBus>* buses = nullptr;
    std::vector<std::uint64_t> mask;  // by row (P then Q per node): all ones for a free unknown
    std::vector<double> value;        // specified injections by row (0 for a held unknown)
    std::vector<int> dependent;       // free nodes whose load depends on the voltage
  };
  Specified specified_;
  long specifications_ = 0;
  JacobianBlocks jacobian_;
  std::vector<double> step_;
  VoltageState previous_;
  ReducedJacobian reduced_;
};

}  // namespace velto::engine
