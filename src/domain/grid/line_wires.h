#pragma once
// Overhead-line wires per voltage class, the line length estimated from reactance, the model branch
// kinds, and the scale of drawn widths by voltage.

#include <string>
#include <vector>

namespace velto::grid {

struct LineWire {
  std::string brand;  // "Марка"
  double u_nom;       // "U_ном", kV
  double r0;          // ohm/km
  double x0;          // ohm/km
  double b0;
};

// The first wire of each class, 1150 kV down to 35 kV: the only rows ever looked up.
const std::vector<LineWire>& DATA_LEP();

// km for a reactance `x` in ohm: x / X0 of the first row of class `u` with X0 > 0; 0 without one.
double calculate_lep_length(double x, double u = 110);
// output_min + voltage / max_voltage × (output_max − output_min), not clamped.
double calculate_voltage_coefficient(double voltage, double max_voltage = 500, double output_min = 0,
                                     double output_max = 1);

// Codes of the model branch field `tip`.
enum class BranchType : int { LINE = 0, TRANSFORMER = 1, SWITCH = 2 };

}  // namespace velto::grid
