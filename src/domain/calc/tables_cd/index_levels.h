#pragma once
// The row index of a table of controlled elements: its named levels, the header rows (first level
// "-") and the stored form, where the index levels are the leading columns.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/data_table.h"
#include "domain/calc/tables_cd/index_names.h"

namespace velto::tables_cd {

// The four named first columns of a stored table become the row index; the other columns are moved,
// not copied (a study's table is large).
DataTable stored_to_indexed(DataTable stored);
// The kept rows of the table with their labels, taken column by column from its end so that each
// column is freed as soon as its rows are copied.
DataTable take_kept_rows(DataTable&& table, const std::vector<bool>& kept);

// The labels under one empty column: a table to work on the labels alone (a table without columns has no rows).
DataTable labels_only(const RowLabels& labels);

std::optional<std::size_t> level_of(const DataTable& table, std::string_view name);
// Removes the named level (nothing when absent).
void drop_level(DataTable& table, std::string_view name);
// The label as text ("" for a missing one).
std::string label_text(const DataTable& table, std::size_t row, std::size_t level);
// The parameter of a row: its last index value.
std::string parameter_of(const DataTable& table, std::size_t row);
// A header row: its first index value is "-".
bool is_header_row(const DataTable& table, std::size_t row);
// Number of leading header rows.
std::size_t leading_header_rows(const DataTable& table);
// The cell as a number: numbers as they are, text parsed; none otherwise.
std::optional<double> number_of(const Value& value);

}  // namespace velto::tables_cd
