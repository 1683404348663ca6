#pragma once
// Drawings that a stage-1 step of the end of a run made for its own citations (the note, the
// equipment tables) and that get no document of their own: stage 2 numbers them with the
// calculation's drawings, so figure numbers never repeat across the stages.

#include <set>

#include "application/options/option_records.h"

namespace velto {

// Adds the drawings of `now` that were not there `before` to the drawings stage 2 numbers.
void number_with_calculation_drawings(EndMainProcessContext& ctx, const std::set<CalcDrawingId>& before,
                                      const std::set<CalcDrawingId>& now);

}  // namespace velto
