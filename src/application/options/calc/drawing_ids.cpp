/*
 * Reads the stored drawings back into an ordered set of id triples, so several rows for one
 * situation collapse into a single entry.
 */
#include "application/options/calc/drawing_ids.h"

#include "infrastructure/table_DB/action_tables.h"

namespace velto {

std::set<CalcDrawingId> recorded_drawing_ids() {
  std::set<CalcDrawingId> ids;
  if (!DrawingsCombDB::availability()) return ids;
  const DataTable df = DrawingsCombDB::get_df();
  // Column positions are resolved once here, because they hold for each row of the table.
  const std::size_t rm = df.position(column_key(KeyModel::rm_id));
  const std::size_t comb = df.position(column_key(KeyComb::comb_id));
  const std::size_t action = df.position(column_key(KeyAction::action_id));
  for (const RowView row : df) ids.emplace(as_int(row[rm]), as_int(row[comb]), as_int(row[action]));
  return ids;
}

}  // namespace velto
