#pragma once
// Sensitivity of a section's active flow to the nodes' active injections at a solved regime.
//
// With the regime's mismatch F(x) = S(x) − S_spec and Jacobian J = ∂F/∂x (newton_raphson.h), one
// more unit of active injection at node k moves the state by Δx = J⁻¹·e_k. A flow P(x) then changes
// by gᵀ·Δx with g = ∂P/∂x, so every node's sensitivity comes from one transposed solve:
//   Jᵀ·λ = g,   dr_p_k = λ_(P row of k).
// The flow of a branch measured at its end a toward c, P_a = Re(V_a·conj(Y_aa·V_a + Y_ac·V_c)), has
// with t_ac = V_a·conj(Y_ac·V_c), t_aa = |V_a|²·conj(Y_aa):
//   ∂P_a/∂θ_a = −Im t_ac   ∂P_a/∂θ_c = Im t_ac   ∂P_a/∂ln V_a = Re(2·t_aa + t_ac)   ∂P_a/∂ln V_c = Re t_ac.
// Held unknowns (base nodes, set-point voltages) do not move; base and dead nodes get 0.

#include "engine/calc/outcome.h"
#include "engine/regime/network.h"
#include "engine/regime/regime_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto::engine {

class SectionSensitivity {
 public:
  // Builds the model at the network's present state and factorises its Jacobian there.
  Outcome start(const Network& network, RegimeModel& model);
  bool started() const { return model_ != nullptr; }

  // Adds dv·∂P/∂x of the branches between ip and iq, measured at ip toward iq. np 0 takes every
  // parallel in either orientation, another np only that parallel. Answers the branches matched.
  int add_branch_flow(const Network& network, std::int64_t ip, std::int64_t iq, std::int64_t np, double dv);

  // Solves for the sensitivities, one per node of the network.
  Outcome solve(std::vector<double>& dr_p);

  void end();

 private:
  RegimeModel* model_ = nullptr;
  std::vector<double> gradient_;
};

}  // namespace velto::engine
