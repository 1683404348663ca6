// The reactive limit check prepared once for the steps of an iteration answers as the rules do.

#include "engine/regime/reactive_limits.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace velto::engine {
namespace {

// Generator nodes of every kind the rules tell apart: holding the set point with a constant or a
// voltage-dependent load, held at either limit, switched too often, and a node without generators.
std::vector<SolverBus> mixed_buses() {
  std::vector<SolverBus> buses;
  const auto generator = [](BusRole role, ReactiveLimit limit, std::int64_t characteristic, int switches) {
    SolverBus b;
    b.role = role;
    b.generator = true;
    b.limit = limit;
    b.characteristic = characteristic;
    b.switches = switches;
    b.v_set = 1.02;
    b.q_load = 0.3;
    b.q_min = -0.5;
    b.q_max = 0.8;
    return b;
  };
  for (int copy = 0; copy < 4; ++copy) {
    buses.push_back(generator(BusRole::Voltage, ReactiveLimit::None, 0, 0));
    buses.push_back(generator(BusRole::Voltage, ReactiveLimit::None, 1, 0));
    buses.push_back(generator(BusRole::Voltage, ReactiveLimit::None, 0, 6));
    buses.push_back(generator(BusRole::Load, ReactiveLimit::AtMax, 0, 1));
    buses.push_back(generator(BusRole::Load, ReactiveLimit::AtMin, 2, 1));
    SolverBus load;
    load.role = BusRole::Load;
    buses.push_back(load);
  }
  return buses;
}

TEST(ReactiveLimitCheck, AnswersAsTheRulesAtEveryState) {
  const auto buses = mixed_buses();
  const auto generators = generator_nodes_of(buses);
  constexpr double kTolerance = 1e-6;
  ReactiveLimitCheck check;
  check.prepare(buses, generators, kTolerance);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> q(-1.2, 0.9);
  std::uniform_real_distribution<double> vm(0.98, 1.06);
  int held = 0, broken = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<Complex> injections(buses.size());
    VoltageState state;
    state.vm.resize(buses.size());
    state.va.assign(buses.size(), 0.0);
    // Mostly within the limits, so that both answers occur.
    for (std::size_t i = 0; i < buses.size(); ++i) {
      injections[i] = Complex(0, trial % 3 == 0 ? q(random) : 0.1 * q(random));
      state.vm[i] = trial % 4 == 0 ? vm(random) : 1.02;
    }
    // Right at a bound, where the order of the sums decides.
    if (trial % 5 == 0) injections[0] = Complex(0, buses[0].q_max + kTolerance - buses[0].q_load);
    const bool expected = reactive_limits_hold(buses, generators, injections, state, kTolerance);
    ASSERT_EQ(check.hold(buses, injections, state), expected) << trial;
    (expected ? held : broken) += 1;
  }
  EXPECT_GT(held, 100);
  EXPECT_GT(broken, 100);
}

}  // namespace
}  // namespace velto::engine
