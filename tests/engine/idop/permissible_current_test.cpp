// Permissible currents at a temperature: curves, the emergency value, equipment caps, priorities.

#include "engine/idop/permissible_current.h"

#include <gtest/gtest.h>

namespace velto::engine {
namespace {

TemperatureCurves curves() {
  TemperatureCurves c;
  // Points out of order on purpose.
  c.add_point(1, 10, 110);
  c.add_point(1, -20, 125);
  c.add_point(1, 40, 80);
  c.add_point(2, 0, 100);
  return c;
}

TEST(TemperatureCurves, InterpolatesLinearlyAndKeepsTheEndValues) {
  const auto c = curves();
  struct Case {
    std::int64_t curve;
    double t, factor;
  } cases[] = {
      {1, -20, 1.25}, {1, -5, 1.175}, {1, 10, 1.10}, {1, 25, 0.95}, {1, 40, 0.80},
      {1, -40, 1.25},  // below the first point
      {1, 55, 0.80},   // above the last
      {2, 30, 1.00}, {0, 30, 1.0}, {7, 30, 1.0},  // no curve
  };
  for (const auto& k : cases) EXPECT_NEAR(c.factor(k.curve, k.t), k.factor, 1e-12) << k.curve << " at " << k.t;
}

TEST(PermissibleCurrents, BaseEmergencyAndCaps) {
  const auto c = curves();
  BranchCurrentLimits l;
  l.i_dop = 600;
  l.i_dop_av = 700;
  l.n_it = 1;
  l.n_it_av = 1;
  auto r = permissible_currents(l, c, 25, 0);
  EXPECT_NEAR(r.i_dop_r, 570, 1e-9);
  EXPECT_NEAR(r.i_dop_r_av, 665, 1e-9);

  l.i_dop_av = 0;  // no emergency value: the long-term one raised by the emergency loading
  r = permissible_currents(l, c, 25, 20);
  EXPECT_NEAR(r.i_dop_r_av, 570 * 1.2, 1e-9);

  l.i_dop_ob = 500;
  l.i_dop_ob_av = 650;
  r = permissible_currents(l, c, -20, 20);
  EXPECT_NEAR(r.i_dop_r, 500, 1e-9);
  EXPECT_NEAR(r.i_dop_r_av, 650, 1e-9);
}

TEST(PermissibleCurrents, FirstSetTemperatureWins) {
  EXPECT_EQ(calculation_temperature(5, 10, 15, 20, 25), 5);
  EXPECT_EQ(calculation_temperature(0, 10, 15, 20, 25), 10);
  EXPECT_EQ(calculation_temperature(0, 0, 15, 20, 25), 15);
  EXPECT_EQ(calculation_temperature(0, 0, 0, -20, 25), -20);
  EXPECT_EQ(calculation_temperature(0, 0, 0, 0, 25), 25);
}

}  // namespace
}  // namespace velto::engine
