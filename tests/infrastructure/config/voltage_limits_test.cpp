/*
 * Pins the four voltage limit formulas to exact values for each class, then probes the voltages
 * between the classes and the 100 kV bound. The class list itself is checked at compile time.
 */
#include "infrastructure/config/data_energy/voltage_limits.h"

#include <gtest/gtest.h>

#include "infrastructure/config/data_energy/constants.h"

namespace velto {
namespace {

TEST(VoltageLimits, TableOfTheVoltageClasses) {
  const struct {
    double uhom, umin, umin_av, umax, umax_av;
  } cases[] = {
      {6, 0.0, 0.0, 7.2, 0.0},           {10, 0.0, 0.0, 12.0, 0.0},         {35, 0.0, 0.0, 42.0, 0.0},
      {110, 88.5, 84.7, 126.0, 138.6},   {150, 120.7, 115.5, 171.8, 189.0}, {220, 177.1, 169.4, 252.0, 277.2},
      {330, 265.6, 254.1, 363.0, 399.3}, {500, 402.5, 385.0, 525.0, 577.5}, {750, 603.7, 577.5, 787.0, 865.7},
  };
  for (const auto& c : cases) {
    // Exact equality: the results are the doubles nearest to the tenths.
    EXPECT_EQ(calc_umin(c.uhom), c.umin) << c.uhom;
    EXPECT_EQ(calc_umin_av(c.uhom), c.umin_av) << c.uhom;
    EXPECT_EQ(calc_umax(c.uhom), c.umax) << c.uhom;
    EXPECT_EQ(calc_umax_av(c.uhom), c.umax_av) << c.uhom;
  }
  // Ties the class list to the formula: a class added without an upper limit fails here.
  for (int u : ENERGY_CONSTANTS.u_nom()) EXPECT_GT(calc_umax(u), 0.0) << u;
}

TEST(VoltageLimits, BoundsAndGaps) {
  // Voltages outside the covered ranges give 0, not the limit of the nearest class.
  for (double u : {50.0, 300.0, 350.0, 400.0}) EXPECT_EQ(calc_umax(u), 0.0) << u;
  EXPECT_EQ(calc_umax(600), 630.0);
  // 100 kV: the bound of the other three formulas is strict.
  EXPECT_EQ(calc_umin(100), 0.0);
  EXPECT_EQ(calc_umin_av(100), 0.0);
  EXPECT_EQ(calc_umax_av(100), 0.0);
  EXPECT_EQ(calc_umax(100), 114.5);
}

TEST(EnergyConstants, VoltageClassesInTheirOrder) {
  constexpr auto u_nom = ENERGY_CONSTANTS.u_nom();
  static_assert(u_nom.front() == 6 && u_nom[3] == 110 && u_nom.back() == 750);
  static_assert(ENERGY_CONSTANTS.u_nom_110_up[1] == 150);
  // The two arrays must stay the same length.
  static_assert(ENERGY_CONSTANTS.u_min_norm.size() == u_nom.size());
}

}  // namespace
}  // namespace velto
