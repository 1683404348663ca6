#include "core/table/table_sort.h"

#include <algorithm>
#include <numeric>

#include "core/table/table_select.h"

namespace velto {
namespace {

// Nulls last in both directions; other cells by the order of values.
int compare_cells(const Column& column, std::size_t a, std::size_t b, bool ascending) {
  const bool a_null = column.is_null(a);
  const bool b_null = column.is_null(b);
  if (a_null || b_null) return a_null == b_null ? 0 : (a_null ? 1 : -1);
  const int c = column.compare_at(a, b);
  return ascending ? c : -c;
}

}  // namespace

std::vector<std::size_t> sorted_row_order(const DataTable& table, const std::vector<SortKey>& keys) {
  std::vector<const Column*> columns;
  std::vector<bool> ascending;
  for (const auto& key : keys) {
    columns.push_back(&table.column(key.column));
    ascending.push_back(key.ascending);
  }
  std::vector<std::size_t> order(table.row_count());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const int c = compare_cells(*columns[k], a, b, ascending[k]);
      if (c) return c < 0;
    }
    return false;
  });
  return order;
}

DataTable sort_rows(const DataTable& table, const std::vector<SortKey>& keys) {
  return take_rows(table, sorted_row_order(table, keys));
}

DataTable sort_columns(DataTable table) {
  std::vector<std::size_t> order(table.column_count());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return compare_keys(table.key(a), table.key(b)) < 0; });
  table.permute_columns(order);
  return table;
}

}  // namespace velto
