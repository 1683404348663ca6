/*
 * Calls fn once per row, in table order, and builds a single column from the returned cells.
 */
#include "core/table/table_apply.h"

namespace velto {

Column apply_rows(const DataTable& table, const std::function<Value(const RowView&)>& fn) {
  std::vector<Value> cells;
  cells.reserve(table.row_count());
  for (const RowView row : table) cells.push_back(fn(row));
  return Column::from_values(std::move(cells));
}

}  // namespace velto
