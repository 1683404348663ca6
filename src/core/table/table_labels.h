#pragma once
// Moving data between columns and row labels.

#include <vector>

#include "core/table/data_table.h"

namespace velto {

struct ToLabelsOptions {
  // Add the new levels after the existing labels instead of replacing them.
  bool append = false;
  // Keep the columns in the table as well.
  bool keep_columns = false;
};

// The named columns become row label levels, in key order, each named after its column.
DataTable columns_to_labels(const DataTable& table, const std::vector<ColumnKey>& keys, ToLabelsOptions options = {});

// The label levels become leading columns, in level order, and the labels become 0..n-1. A
// column is named after its level; an unnamed level is "index" when it is the only one (or
// "level_0" when the table has a column "index") and "level_<i>" otherwise. With drop, the
// labels are discarded instead.
DataTable labels_to_columns(const DataTable& table, bool drop = false);

}  // namespace velto
