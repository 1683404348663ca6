#pragma once
// Choosing columns and rows of a table: the result keeps the chosen rows' labels and order.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "core/table/data_table.h"

namespace velto {

// The named columns in the given order (a key may name its columns by leading parts).
DataTable select_columns(const DataTable& table, const std::vector<ColumnKey>& keys);
// The table without the columns in which every cell is null.
DataTable drop_all_null_columns(const DataTable& table);

// The rows at the given positions, in that order, with their labels.
DataTable take_rows(const DataTable& table, std::span<const std::size_t> rows);
// The first n rows (all when there are fewer).
DataTable head(const DataTable& table, std::size_t n);

// Rows for which the predicate holds.
DataTable filter_rows(const DataTable& table, const std::function<bool(const RowView&)>& keep);
// Rows whose mask entry is true; ValueError when the mask has another length.
DataTable filter_rows(const DataTable& table, const std::vector<bool>& mask);
// Rows whose cell in the column satisfies the predicate.
DataTable filter_rows(const DataTable& table, const ColumnKey& column, const std::function<bool(const Value&)>& keep);

enum class KeepDuplicate { First, Last };
// Rows whose values in the key columns (all columns when none are named) differ from every
// earlier row's (or, with Last, every later row's); the kept rows stay in table order.
DataTable drop_duplicates(const DataTable& table, const std::vector<ColumnKey>& keys = {},
                          KeepDuplicate keep = KeepDuplicate::First);

}  // namespace velto
