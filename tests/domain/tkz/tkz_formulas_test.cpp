// The short-circuit arithmetic: time constant, shock current, thermal values, clearing-time classes
// and the branch currents.

#include <gtest/gtest.h>

#include "domain/tkz/thermal_calculator.h"
#include "domain/tkz/time_disconnects.h"
#include "domain/tkz/tkz_formulas.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/log_capture.h"

namespace velto::tkz {
namespace {

// By hand: shock 10·√2·(1 + e^(-0.01/0.05)) = 25.72; impulse 10²·(0.1 + 0.05·(1 -
// e^(-2·0.1/0.05))) = 14.91; equivalent current √(14.91/0.1) = 12.21.
TEST(TkzFormulas, ReferenceValues) {
  EXPECT_NEAR(calculate_shock_current2(10, 0.05), 25.72, 0.005);
  EXPECT_NEAR(calculate_thermal_impulse(10, 0.1, 0.05), 14.91, 0.005);
  EXPECT_NEAR(calculate_thermal_equivalent_current(10, 0.1, 0.05), 12.21, 0.005);
  const auto p = ThermalCalculator::calculate_phase_thermal(10, 0.1, 0.05, "3ф");
  EXPECT_NEAR(p.I_thermal * p.I_thermal * 0.1, p.B_thermal, 1e-9) << "I_eq² · t equals B";
}

TEST(TkzFormulas, ZeroResistanceIsReplacedWithAWarning) {
  velto::test::LogCapture log;
  // With R set to 0.0001 the result is 0.5 / (2π·50·0.0001) = 15.92.
  EXPECT_NEAR(calculate_time_constant(0.5, 0), 15.92, 0.005);
  EXPECT_TRUE(log.contains("Активное сопротивление (R) не может быть равно нулю. Исправлено на 0.0001")) << log.text();
  EXPECT_NEAR(calculate_time_constant(-10, 2), 10 / (2 * 3.141592653589793 * 50 * 2), 1e-12) << "a magnitude";
}

TEST(TkzFormulas, LimitsAtZeroTimes) {
  velto::test::LogCapture log;
  // No clearing time: no impulse, and the equivalent current falls back to 0 with the error log.
  EXPECT_EQ(calculate_thermal_impulse(10, 0, 0.05), 0);
  // The equivalent current divides the impulse by the clearing time, so a time of zero has no
  // finite result.
  EXPECT_EQ(calculate_thermal_equivalent_current(10, 0, 0.05), 0.0);
  EXPECT_TRUE(log.contains("Ошибка при расчете термического эквивалентного тока[I_kA=10.0, time_kz=0.0, ta=0.05]"))
      << log.text();
  // No time constant: κ = 1 and B = I²·t; the equivalent current keeps its fall-back.
  EXPECT_NEAR(calculate_shock_current2(10, 0), 10 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(calculate_thermal_impulse(10, 0.1, 0), 10.0, 1e-12);
  EXPECT_EQ(calculate_thermal_equivalent_current(10, 0.1, 0), 0.0);
  // NaN input ends in 0 as well and is not passed on to the caller.
  EXPECT_EQ(calculate_thermal_equivalent_current(std::nan(""), 0.1, 0.05), 0.0);
}

// Each class gets a different time, so a wrong choice shows. The upper limits are inclusive: 35
// takes the 35 kV time and 36 already the 110 kV one, 115 the 150 kV one, and everything above 330
// the 500 kV one.
TEST(TkzFormulas, ClearingTimeByVoltageClass) {
  const auto saved = USER.tkz;
  USER.tkz.time_kz_35 = 0.35;
  USER.tkz.time_kz_110 = 0.11;
  USER.tkz.time_kz_150 = 0.15;
  USER.tkz.time_kz_220 = 0.22;
  USER.tkz.time_kz_330 = 0.33;
  USER.tkz.time_kz_500 = 0.5;
  const std::pair<double, double> cases[] = {{0, 0.35},    {6, 0.35},   {35, 0.35},  {36, 0.11},  {110, 0.11},
                                             {115, 0.15},  {220, 0.22}, {330, 0.33}, {331, 0.5},  {500, 0.5},
                                             {750, 0.5}};
  for (const auto& [uhom, expected] : cases) EXPECT_DOUBLE_EQ(time_disconnects(uhom), expected) << uhom;
  // The settings are global, so they are restored before the default is checked and before other
  // tests run.
  USER.tkz = saved;
  EXPECT_DOUBLE_EQ(time_disconnects(220), 0.1) << "the default of every class";
}

TEST(TkzFormulas, BranchCurrentsAgainstTheTotal) {
  struct Case {
    double branch, total, feed, max;
  };
  // The sign of the branch current is dropped, and the maximum is the larger of the branch's share
  // and the rest: 3 of 12 leaves 9, so 9; 8 of 12 leaves 4, so 8.
  const Case cases[] = {{0, 12, 0, 12}, {-12, 12, 12, 12}, {3, 12, 3, 9}, {-8, 12, 8, 8}};
  for (const auto& c : cases) {
    const auto r = ThermalCalculator::calculate_branch_currents(c.branch, c.total);
    EXPECT_DOUBLE_EQ(r.feed_current, c.feed) << c.branch;
    EXPECT_DOUBLE_EQ(r.max_current, c.max) << c.branch;
  }
}

}  // namespace
}  // namespace velto::tkz
