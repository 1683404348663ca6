// The short-circuit model made from a MATPOWER case (grid_import .rst): how generators are rated.

#include "support/matpower/matpower_short_circuit.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

// Two 110 kV buses joined by a line; a rated unit at bus 1 and a unit without a rating at bus 2.
MatpowerCase two_units(double second_rating) {
  MatpowerCase c;
  c.base_mva = 100;
  c.bus = {{1, 3, 0, 0, 0, 0, 1, 1, 0, 110, 1, 1.1, 0.9}, {2, 2, 10, 2, 0, 0, 1, 1, 0, 110, 1, 1.1, 0.9}};
  c.gen = {{1, 50, 0, 30, -30, 1, 250, 1, 100, 0}, {2, 0.2, 0, 0.1, -0.1, 1, second_rating, 1, 0.3, 0}};
  c.branch = {{1, 2, 0.01, 0.05, 0, 0, 0, 0, 0, 0, 1}};
  return c;
}

TEST(MatpowerShortCircuit, AUnitWithoutRatingContributesNothingAndIsListed) {
  std::vector<std::size_t> unrated;
  const auto inputs = to_short_circuit_inputs(two_units(0), &unrated);
  ASSERT_EQ(inputs.generators.size(), 2u);
  EXPECT_NEAR(inputs.generators[0].x_ohm, kSubtransientReactancePu * 110 * 110 / 250, 1e-9);
  EXPECT_EQ(inputs.generators[1].x_ohm, 0);  // no source, not a 100 MVA one
  EXPECT_EQ(inputs.generators[1].r_ohm, 0);
  EXPECT_EQ(unrated, std::vector<std::size_t>{1});

  unrated.clear();
  const auto rated = to_short_circuit_inputs(two_units(0.3), &unrated);
  EXPECT_NEAR(rated.generators[1].x_ohm, kSubtransientReactancePu * 110 * 110 / 0.3, 1e-6);
  EXPECT_TRUE(unrated.empty());
}

}  // namespace
}  // namespace velto::test
