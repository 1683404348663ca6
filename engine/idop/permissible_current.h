#pragma once
// Permissible branch currents at a calculation temperature.
//
// The temperature of a branch is the first one set (non-zero) of: the branch's own Tc, the Tc of its
// area, of its territory, of its united area; else the temperature asked for.
// A current–temperature curve (graphikIT rows of one Num) gives the permissible current in percent of
// the base current against the temperature; between points it is interpolated linearly, outside them
// it keeps the end value. Without a curve the factor is 1.
//   I_r    = i_dop · f_n_it(T)
//   I_r_av = i_dop_av · f_n_it_av(T), or I_r · (1 + emergency % / 100) when i_dop_av is 0
// Each is capped by the equipment limit (i_dop_ob, i_dop_ob_av) when that is set.

#include <cstdint>
#include <map>
#include <vector>

namespace velto::engine {

class TemperatureCurves {
 public:
  void add_point(std::int64_t curve, double temperature, double percent);
  // Factor of the curve at the temperature; 1 when there is no such curve.
  double factor(std::int64_t curve, double temperature) const;

 private:
  struct Point {
    double temperature;
    double percent;
  };
  std::map<std::int64_t, std::vector<Point>> curves_;  // points in rising temperature
};

// First non-zero temperature of the priority list, else the argument.
double calculation_temperature(double branch_tc, double area_tc, double territory_tc, double united_area_tc,
                               double argument);

struct BranchCurrentLimits {
  double i_dop = 0;
  double i_dop_av = 0;
  double i_dop_ob = 0;
  double i_dop_ob_av = 0;
  std::int64_t n_it = 0;
  std::int64_t n_it_av = 0;
};

struct PermissibleCurrents {
  double i_dop_r = 0;
  double i_dop_r_av = 0;
};

PermissibleCurrents permissible_currents(const BranchCurrentLimits& limits, const TemperatureCurves& curves,
                                         double temperature, double emergency_pct);

}  // namespace velto::engine
