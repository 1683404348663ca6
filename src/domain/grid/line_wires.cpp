/*
 * Estimates a line's length from its reactance through a table keyed by voltage, and maps a
 * voltage linearly onto an output range.
 */
#include "domain/grid/line_wires.h"

namespace velto::grid {

const std::vector<LineWire>& DATA_LEP() {
  static const std::vector<LineWire> rows{
      {"АС 300/43х8 (1150)", 1150, 0.01, 0.27, -4.38}, {"АС 500/64х4 (750)", 750, 0.02, 0.3, -3.9},
      {"3*АСО-480", 500, 0.01959, 0.3014, -3.6977},     {"АС 500/64х2 (330)", 330, 0.03, 0.32, -3.5},
      {"АС 500/64 (220)", 220, 0.06, 0.41, -2.74},      {"АС 240/32 (150)", 150, 0.12, 0.42, -2.7},
      {"АС 240/32 (110)", 110, 0.12, 0.41, -2.81},      {"АС 150/24 (35)", 35, 0.2, 0.41, 0}};
  return rows;
}

// The voltage must equal a row's class exactly: 41 ohm at 110 gives 41 / 0.41 = 100 km, while 115
// gives 0.
double calculate_lep_length(double x, double u) {
  for (const auto& row : DATA_LEP()) {
    if (row.u_nom == u && row.x0 > 0) return x / row.x0;
  }
  return 0;
}

// max_voltage must not be 0.
double calculate_voltage_coefficient(double voltage, double max_voltage, double output_min, double output_max) {
  return output_min + voltage / max_voltage * (output_max - output_min);
}

}  // namespace velto::grid
