#pragma once
// The situations that already have a drawing in the run's drawings table.

#include <set>

#include "application/options/option_records.h"

namespace velto {

// (rm_id, comb_id, action_id) of every recorded drawing; empty without the table.
std::set<CalcDrawingId> recorded_drawing_ids();

}  // namespace velto
