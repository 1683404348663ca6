#include "application/options/calc/stage_one_drawings.h"

namespace velto {

void number_with_calculation_drawings(EndMainProcessContext& ctx, const std::set<CalcDrawingId>& before,
                                      const std::set<CalcDrawingId>& now) {
  // Without a key filter stage 2 numbers every drawing anyway.
  if (!ctx.calc_drawing_ids) return;
  for (const CalcDrawingId& key : now)
    if (!before.contains(key)) ctx.calc_drawing_ids->insert(key);
}

}  // namespace velto
