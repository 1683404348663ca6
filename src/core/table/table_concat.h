#pragma once
// Tables put one under another or side by side.

#include <functional>
#include <initializer_list>
#include <vector>

#include "core/table/data_table.h"

namespace velto {

struct ConcatOptions {
  // Fresh labels 0..n-1 instead of the labels of the parts.
  bool ignore_labels = false;
};

// Rows of all tables in order. Columns: the union of the parts' columns in order of first
// appearance; a part without a column gives nulls there. A column's kind combines the kinds of
// the parts that have it. Parts must have the same number of heading levels and, unless labels
// are ignored, of label levels; parts without columns and rows are passed over.
DataTable concat_rows(const std::vector<DataTable>& tables, ConcatOptions options = {});
// The same for tables named in place ({a, b}), without copying them into a vector first.
DataTable concat_rows(std::initializer_list<std::reference_wrapper<const DataTable>> tables,
                      ConcatOptions options = {});
// Columns of all tables in order, rows matched by position; all parts must have the same number
// of rows and different headings. The labels are those of the first part.
DataTable concat_columns(const std::vector<DataTable>& tables);
DataTable concat_columns(std::initializer_list<std::reference_wrapper<const DataTable>> tables);

}  // namespace velto
