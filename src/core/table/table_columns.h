#pragma once
// Small helpers shared by the table operations: key columns by name, tables made of chosen
// columns, heading level names carried over.

#include <cstddef>
#include <vector>

#include "core/table/data_table.h"
#include "core/table/key_index.h"

namespace velto {

// The columns named by the keys, in key order (KeyError for a missing one).
KeyColumns columns_of(const DataTable& table, const std::vector<ColumnKey>& keys);
// Every column of the table.
KeyColumns all_columns(const DataTable& table);
// Positions of the named columns, in key order.
std::vector<std::size_t> positions_of(const DataTable& table, const std::vector<ColumnKey>& keys);

// The table's labels with the columns at the given positions.
DataTable columns_at(const DataTable& table, const std::vector<std::size_t>& positions);
// Gives `to` the heading level names of `from` when both have the same number of levels.
void copy_heading_level_names(const DataTable& from, DataTable& to);

}  // namespace velto
