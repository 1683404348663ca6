/*
 * Walks a stored table and hands each row to a callback with its id columns as integers, finding
 * the column positions once before the rows.
 */
#include "domain/with_disable/manager_info_calculate/stored_id_rows.h"

#include "infrastructure/table_DB/table_db.h"

namespace velto::manager_info_calculate {

void for_each_id_row(const DataTable& df, const std::vector<std::string_view>& id_columns,
                     const std::function<void(const std::vector<std::int64_t>& ids, const RowView& row)>& visit) {
  // An empty table returns before its columns are looked up.
  if (df.row_count() == 0) return;
  std::vector<std::size_t> positions;
  for (const std::string_view title : id_columns) positions.push_back(df.position(column_key(title)));
  // One buffer is refilled for each row, so a callback that needs the ids later must copy them.
  std::vector<std::int64_t> ids(positions.size());
  for (const RowView row : df) {
    for (std::size_t i = 0; i < positions.size(); ++i) ids[i] = as_int(row[positions[i]]);
    visit(ids, row);
  }
}

}  // namespace velto::manager_info_calculate
