#pragma once
// Reactive limits of generator nodes during the iteration.
//
// A generator node holding its set point needs Q_gen = Q_i + Q_load·f_Q(V). Above q_max (below q_min)
// it becomes a load node generating exactly that limit. A node held at q_max whose voltage rises above
// the set point (at q_min: falls below it) can hold the set point with less (more) reactive power and
// returns to holding it. After a few role changes a node stays where it is, so the iteration cannot
// cycle.

#include "engine/regime/branch_admittance.h"
#include "engine/regime/newton_raphson.h"
#include "engine/regime/solver_bus.h"

#include <vector>

namespace velto::engine {

// The limits are checked once the largest mismatch is below this (p.u.) or below the tolerance.
inline constexpr double kReactiveLimitCheckBelow = 0.05;

// Reactive generation a generator node needs at the state, per unit.
double required_reactive_generation(const SolverBus& bus, const Complex& injection, double vm);

// Applies the switching rules; returns the number of nodes that changed role. `state.vm` of a node
// that returns to its set point is reset to it.
int enforce_reactive_limits(std::vector<SolverBus>& buses, const std::vector<Complex>& injections,
                            VoltageState& state, double tolerance_pu);

// True when no node would change role at the state; `generator_nodes` lists those of `buses` with
// generators (no other node changes role).
bool reactive_limits_hold(const std::vector<SolverBus>& buses, const std::vector<int>& generator_nodes,
                          const std::vector<Complex>& injections, const VoltageState& state, double tolerance_pu);
// The nodes of `buses` with generators, for the call above.
std::vector<int> generator_nodes_of(const std::vector<SolverBus>& buses);

// reactive_limits_hold for repeated calls on the same buses and tolerance (the steps of one iteration
// whose roles stay): a node holding its set point with a load independent of the voltage is then a
// reactive injection and two bounds in a short array, the few others go by the rules.
class ReactiveLimitCheck {
 public:
  void prepare(const std::vector<SolverBus>& buses, const std::vector<int>& generator_nodes, double tolerance_pu);
  // As reactive_limits_hold with the arguments of prepare; the same answers.
  bool hold(const std::vector<SolverBus>& buses, const std::vector<Complex>& injections,
            const VoltageState& state) const;

 private:
  struct Bound {
    int node;
    double q_load;
    double above;  // q_max + tolerance
    double below;  // q_min − tolerance
  };
  std::vector<Bound> bounds_;
  std::vector<int> others_;
  double tolerance_pu_ = 0;
};

}  // namespace velto::engine
