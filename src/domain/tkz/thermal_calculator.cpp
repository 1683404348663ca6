/*
 * Derives the currents, thermal values and shock current of one branch at a fault node.
 * calculate_branch_parameters finds the larger current for each fault kind, feeds it to the
 * thermal formulas and keeps the maxima. The class has no state, so results depend only on the
 * arguments.
 */
#include "domain/tkz/thermal_calculator.h"

#include <algorithm>
#include <cmath>

#include "core/log/log.h"
#include "domain/tkz/node_kz.h"
#include "domain/tkz/tkz_formulas.h"

namespace velto::tkz {
namespace {

const auto& thermal_calculator_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.thermal_calculator");
  return log;
}

}  // namespace

ThermalParameters ThermalCalculator::calculate_phase_thermal(double current, double time_kz, double time_constant,
                                                             std::string_view phase_type) {
  VLOG_DEBUG(thermal_calculator_logger(), "Расчет параметров {} ТКЗ", phase_type);
  return {calculate_thermal_equivalent_current(current, time_kz, time_constant),
          calculate_thermal_impulse(current, time_kz, time_constant)};
}

// The sign of the branch current is dropped before subtracting: branch −3 and total 10 give feed
// 3, reverse 7 and maximum 7; branch 8 gives reverse 2 and maximum 8.
BranchCurrents ThermalCalculator::calculate_branch_currents(double branch_current, double total_current) {
  const double feed = std::abs(branch_current);
  const double reverse = std::abs(total_current - feed);
  return {feed, std::max(feed, reverse)};
}

BranchCalculationResult ThermalCalculator::calculate_branch_parameters(const NodeKZ& node, const BranchKZ& branch_3f,
                                                                       const BranchKZ& branch_1f) {
  BranchCalculationResult r;
  r.currents_3f = calculate_branch_currents(branch_3f.currents.ia, node.tkz3f);
  r.currents_1f = calculate_branch_currents(branch_1f.currents.ia, node.tkz1f);
  r.tkz_max = std::max(r.currents_3f.max_current, r.currents_1f.max_current);
  // The three-phase fault goes with Ta1, the one-phase fault with Ta0.
  r.thermal_3f = calculate_phase_thermal(r.currents_3f.max_current, branch_3f.time_kz, node.Ta1, "3ф");
  r.thermal_1f = calculate_phase_thermal(r.currents_1f.max_current, branch_1f.time_kz, node.Ta0, "1ф");
  r.shock_current = calculate_shock_current2(r.currents_3f.max_current, node.Ta1);
  // The two maxima are taken independently, so they may come from different fault kinds.
  r.i_thermal_max = std::max(r.thermal_3f.I_thermal, r.thermal_1f.I_thermal);
  r.b_thermal_max = std::max(r.thermal_3f.B_thermal, r.thermal_1f.B_thermal);
  return r;
}

}  // namespace velto::tkz
