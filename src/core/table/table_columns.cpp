/*
 * Turns headings into column pointers or positions, and builds tables from chosen positions. The
 * pointer lists refer to columns inside the table passed in, so that table must outlive them and
 * keep its columns in place.
 */
#include "core/table/table_columns.h"

namespace velto {

KeyColumns columns_of(const DataTable& table, const std::vector<ColumnKey>& keys) {
  KeyColumns out;
  out.reserve(keys.size());
  for (const auto& key : keys) out.push_back(&table.column(key));
  return out;
}

KeyColumns all_columns(const DataTable& table) {
  KeyColumns out;
  out.reserve(table.column_count());
  for (const auto& column : table.columns()) out.push_back(&column);
  return out;
}

std::vector<std::size_t> positions_of(const DataTable& table, const std::vector<ColumnKey>& keys) {
  std::vector<std::size_t> out;
  out.reserve(keys.size());
  for (const auto& key : keys) out.push_back(table.position(key));
  return out;
}

// The result follows the order of positions, so {2, 0} puts the third column before the first.
DataTable columns_at(const DataTable& table, const std::vector<std::size_t>& positions) {
  DataTable out(table.labels());
  for (const std::size_t c : positions) out.add_column(table.key(c), table.column(c));
  copy_heading_level_names(table, out);
  return out;
}

// When the depths differ, the target keeps the names it already has.
void copy_heading_level_names(const DataTable& from, DataTable& to) {
  if (from.heading_levels() == to.heading_levels()) to.set_heading_level_names(from.heading_level_names());
}

}  // namespace velto
