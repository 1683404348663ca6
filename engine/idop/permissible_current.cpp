/*
 * Stores current–temperature curves in sorted order and combines their factors with the limits of
 * a branch to give its normal and emergency permissible currents.
 */
#include "engine/idop/permissible_current.h"

#include <algorithm>

namespace velto::engine {

void TemperatureCurves::add_point(std::int64_t curve, double temperature, double percent) {
  auto& points = curves_[curve];
  // Inserting after points of equal temperature keeps the curve sorted at every step, which the
  // end checks and the search in factor rely on.
  const auto at = std::upper_bound(points.begin(), points.end(), temperature,
                                   [](double t, const Point& p) { return t < p.temperature; });
  points.insert(at, {temperature, percent});
}

double TemperatureCurves::factor(std::int64_t curve, double temperature) const {
  if (curve == 0) return 1.0;
  const auto it = curves_.find(curve);
  if (it == curves_.end() || it->second.empty()) return 1.0;
  const auto& points = it->second;
  if (temperature <= points.front().temperature) return points.front().percent / 100.0;
  if (temperature >= points.back().temperature) return points.back().percent / 100.0;
  // The end checks above leave a temperature strictly inside the curve, so upper is neither the
  // first point nor the end and lower exists. Points 20 → 110 and 40 → 90 at 25 give w = 0.25, 105
  // percent and a factor of 1.05.
  const auto upper = std::upper_bound(points.begin(), points.end(), temperature,
                                      [](double t, const Point& p) { return t < p.temperature; });
  const auto lower = upper - 1;
  const double span = upper->temperature - lower->temperature;
  const double w = span > 0 ? (temperature - lower->temperature) / span : 0.0;
  return (lower->percent + w * (upper->percent - lower->percent)) / 100.0;
}

double calculation_temperature(double branch_tc, double area_tc, double territory_tc, double united_area_tc,
                               double argument) {
  for (double t : {branch_tc, area_tc, territory_tc, united_area_tc})
    if (t != 0) return t;
  return argument;
}

PermissibleCurrents permissible_currents(const BranchCurrentLimits& limits, const TemperatureCurves& curves,
                                         double temperature, double emergency_pct) {
  PermissibleCurrents out;
  out.i_dop_r = limits.i_dop * curves.factor(limits.n_it, temperature);
  // Uses i_dop_r before its cap, so the caps must come last: 1000 with 20 percent gives 1200 even
  // when i_dop_ob then lowers i_dop_r to 900.
  out.i_dop_r_av = limits.i_dop_av != 0 ? limits.i_dop_av * curves.factor(limits.n_it_av, temperature)
                                        : out.i_dop_r * (1 + emergency_pct / 100.0);
  if (limits.i_dop_ob > 0) out.i_dop_r = std::min(out.i_dop_r, limits.i_dop_ob);
  if (limits.i_dop_ob_av > 0) out.i_dop_r_av = std::min(out.i_dop_r_av, limits.i_dop_ob_av);
  return out;
}

}  // namespace velto::engine
