#pragma once
// Stable sorting of rows by key columns, and of columns by their headings.
//
// Cells compare under the order of value_order.h (numbers by value, then texts by their code
// points). Nulls go last whatever the direction; rows with equal keys keep their order.

#include <cstddef>
#include <string>
#include <vector>

#include "core/table/data_table.h"

namespace velto {

struct SortKey {
  SortKey(const char* column) : column(column) {}
  SortKey(std::string column) : column(std::move(column)) {}
  SortKey(ColumnKey column, bool ascending = true) : column(std::move(column)), ascending(ascending) {}

  ColumnKey column;
  bool ascending = true;
};

// Row positions in sorted order.
std::vector<std::size_t> sorted_row_order(const DataTable& table, const std::vector<SortKey>& keys);
// The rows in sorted order, with their labels.
DataTable sort_rows(const DataTable& table, const std::vector<SortKey>& keys);
// The columns in ascending order of their headings, part by part (stable).
DataTable sort_columns(DataTable table);

}  // namespace velto
