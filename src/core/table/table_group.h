#pragma once
// Group-by: rows with equal values in the key columns form a group; each group gives one row of
// aggregated values.
//
// Group order: ascending by the key values, key after key (the default, as the common data-frame
// libraries do), or in order of first appearance in the table (sort = false). Keys compare under
// the order of cell values, so 1 and 1.0 are one group. By default rows with a null key belong to
// no group, and the keys become the row labels of the result, one level per key, named after it.

#include <cstddef>
#include <vector>

#include "core/table/aggregation.h"
#include "core/table/data_table.h"
#include "core/table/row_groups.h"

namespace velto {

struct GroupOptions {
  bool sort = true;
  bool drop_null_keys = true;
  // false: the keys become the leading columns and the labels are 0..n-1.
  bool keys_as_labels = true;
};

struct AggregateSpec {
  ColumnKey column;
  Aggregation aggregation = Aggregation::Max;
  ColumnKey result = {};  // heading of the result column; empty: the source heading
};

// The groups of one table; the table must outlive it.
class GroupBy {
 public:
  GroupBy(const DataTable& table, std::vector<ColumnKey> keys, GroupOptions options = {});

  std::size_t group_count() const { return groups_.group_count(); }
  // Group of each row, kNoRow for rows left out.
  const std::vector<std::size_t>& group_of_row() const { return groups_.group_of_row; }
  // Rows of one group, in table order.
  std::vector<std::size_t> rows_of(std::size_t group) const;

  // Every column that is not a key, each with the same aggregation.
  DataTable aggregate(Aggregation aggregation) const;
  DataTable aggregate(const std::vector<AggregateSpec>& specs) const;

 private:
  DataTable result_frame() const;

  const DataTable* table_;
  std::vector<ColumnKey> keys_;
  GroupOptions options_;
  KeyColumns key_columns_;
  RowGroups groups_;
};

// Maximum of every other column per group of the keys.
DataTable group_max(const DataTable& table, const std::vector<ColumnKey>& keys, GroupOptions options = {});

// How often each non-null value of the column occurs: labels are the values (one level named
// after the column), the one column "count"; most frequent first (ties in order of first
// appearance), or all in order of first appearance when sort is false.
DataTable value_counts(const DataTable& table, const ColumnKey& column, bool sort = true);

}  // namespace velto
