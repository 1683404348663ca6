/*
 * Sorts by computing a permutation of positions and applying it once. Rows are grouped by equal
 * keys with the groups already in sort order, and a counting pass lays the groups out one after
 * another, so no row comparisons happen here. Columns are ordered by comparing their headings
 * directly.
 */
#include "core/table/table_sort.h"

#include <algorithm>
#include <numeric>

#include "core/table/row_groups.h"
#include "core/table/table_select.h"

namespace velto {
std::vector<std::size_t> sorted_row_order(const DataTable& table, const std::vector<SortKey>& keys) {
  KeyColumns columns;
  std::vector<bool> descending;
  for (const auto& key : keys) {
    columns.push_back(&table.column(key.column));
    descending.push_back(!key.ascending);
  }
  // Rows in the order of their key groups; within a group, in table order (a counting sort).
  const RowGroups groups = group_rows_sorted(columns, table.row_count(), descending);
  // Counts are stored one slot to the right, so that after the running sum starts[g] is the first
  // output place of group g. Groups {1, 0, 1} give counts {0, 1, 2}, then starts {0, 1, 3} and the
  // order {1, 0, 2}.
  std::vector<std::size_t> starts(groups.group_count() + 1, 0);
  for (const std::size_t g : groups.group_of_row) ++starts[g + 1];
  for (std::size_t g = 0; g < groups.group_count(); ++g) starts[g + 1] += starts[g];
  std::vector<std::size_t> order(table.row_count());
  for (std::size_t r = 0; r < table.row_count(); ++r) order[starts[groups.group_of_row[r]]++] = r;
  return order;
}

DataTable sort_rows(const DataTable& table, const std::vector<SortKey>& keys) {
  return take_rows(table, sorted_row_order(table, keys));
}

// The table is taken by value, so permuting it in place leaves the caller's table alone.
DataTable sort_columns(DataTable table) {
  std::vector<std::size_t> order(table.column_count());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return compare_keys(table.key(a), table.key(b)) < 0; });
  table.permute_columns(order);
  return table;
}

}  // namespace velto
