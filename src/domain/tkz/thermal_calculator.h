#pragma once
// Thermal and shock values of one fault kind of a node and of one branch that feeds a fault.

#include <string_view>

#include "domain/tkz/fault_records.h"

namespace velto::tkz {

class NodeKZ;

struct ThermalParameters {
  double I_thermal = 0;  // thermal equivalent current, kA
  double B_thermal = 0;  // thermal impulse, kA²·s
};

struct BranchCurrents {
  double feed_current = 0;  // what the branch feeds into the fault, kA
  double max_current = 0;   // the larger of the feed and the reverse current, kA
};

struct BranchCalculationResult {
  BranchCurrents currents_3f, currents_1f;
  ThermalParameters thermal_3f, thermal_1f;
  double tkz_max = 0, shock_current = 0, i_thermal_max = 0, b_thermal_max = 0;
};

class ThermalCalculator {
 public:
  // The thermal equivalent current and impulse of one current; phase_type ("3ф", "1ф") names the log line.
  static ThermalParameters calculate_phase_thermal(double current, double time_kz, double time_constant,
                                                   std::string_view phase_type);
  // feed = |branch|, reverse = |total − feed|, max = the larger.
  static BranchCurrents calculate_branch_currents(double branch_current, double total_current);
  // One branch at a fault node whose derived values are computed: its currents against the node's
  // totals, its own clearing time, the node's time constants.
  static BranchCalculationResult calculate_branch_parameters(const NodeKZ& node, const BranchKZ& branch_3f,
                                                             const BranchKZ& branch_1f);
};

}  // namespace velto::tkz
