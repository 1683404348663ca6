#pragma once
// The resistances seen from a fault node as the shunt task reports them, with their time constants.

#include "domain/tkz/fault_records.h"

namespace velto::tkz {

// The six values with Ta1 from x1, r1 and Ta0 from x0, r0 (calculate_time_constant).
Resistance make_resistance(double r1, double x1, double r2, double x2, double r0, double x0);

}  // namespace velto::tkz
