// Anderson acceleration of a slowly contracting linear fixed-point map, and the small-step series.

#include "engine/regime/anderson_acceleration.h"
#include "engine/regime/small_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velto::engine {
namespace {

// x ← x + s(x) with s(x) = −M·(x − x*), M = I − diag(rates): each component's error shrinks by its
// rate per plain step. Returns the steps taken until max |x − x*| < 1e-12 (or `limit`).
int steps_to_converge(bool accelerated, int limit) {
  const std::vector<double> rates = {0.9, 0.7, 0.5, 0.2, 0.05, 0.95};
  const std::vector<double> target = {1, -2, 3, 0.5, -0.25, 4};
  std::vector<double> x(rates.size(), 0.0);
  std::vector<double> step(rates.size());
  AndersonAcceleration acceleration(3);
  acceleration.restart(x.size());
  for (int k = 0; k < limit; ++k) {
    double error = 0;
    for (std::size_t i = 0; i < x.size(); ++i) error = std::max(error, std::abs(x[i] - target[i]));
    if (error < 1e-12) return k;
    for (std::size_t i = 0; i < x.size(); ++i) step[i] = -(1 - rates[i]) * (x[i] - target[i]);
    if (accelerated) acceleration.accelerate(step);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += step[i];
  }
  return limit;
}

TEST(AndersonAcceleration, ConvergesInFarFewerStepsThanThePlainIteration) {
  const int plain = steps_to_converge(false, 1000);
  const int accelerated = steps_to_converge(true, 1000);
  EXPECT_GT(plain, 400);
  EXPECT_LT(4 * accelerated, plain);
}

TEST(AndersonAcceleration, RepeatedStepsLeaveTheStepAsItIs) {
  // A constant step makes the differences zero: the least-squares problem is degenerate.
  AndersonAcceleration acceleration(2);
  acceleration.restart(3);
  for (int k = 0; k < 4; ++k) {
    std::vector<double> step = {1, 2, 3};
    acceleration.accelerate(step);
    EXPECT_EQ(step, (std::vector<double>{1, 2, 3}));
  }
}

TEST(SmallSteps, SeriesAgreeWithTheLibraryFunctions) {
  for (const double d : {0.0, 1e-12, -3e-7, 1e-4, -2.5e-3, 0.0155, -0.0156, 0.02, -0.5, 2.0}) {
    const auto turn = turn_by(d);
    EXPECT_NEAR(turn.real(), std::cos(d), 2e-16) << d;
    EXPECT_NEAR(turn.imag(), std::sin(d), 2e-16) << d;
    EXPECT_NEAR(exp_of_step(d), std::exp(d), 4e-16 * std::exp(d)) << d;
  }
}

}  // namespace
}  // namespace velto::engine
