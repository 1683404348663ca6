#pragma once
// Pivot of a table: rows grouped by the index and column fields, each value field aggregated per
// group, the column fields spread into the headings.

#include <vector>

#include "core/table/aggregation.h"
#include "core/table/data_table.h"
#include "core/table/table_reshape.h"

namespace velto {

struct PivotSpec {
  std::vector<ColumnKey> index;    // fields that become the row labels, one level each
  std::vector<ColumnKey> columns;  // fields that become heading levels under the value field
  std::vector<ColumnKey> values;   // fields aggregated into the cells
  Aggregation aggregation = Aggregation::Max;
  // true: rows ascending by the index values, columns ascending by their whole headings (value
  // field, then column values); false: value fields in the given order, and the values of every
  // index and column field in order of first appearance, field after field.
  bool sort = true;
  // Put into every cell without a value (null by default).
  Value fill = {};
};

// Rows with a null in an index or column field take no part, and a group whose value fields are
// all null is dropped. The result's row labels are the index fields (levels named after them);
// its headings are (value field, column field values...) with the heading levels named "" and
// then after the column fields, or only the value fields when there are no column fields.
DataTable pivot_table(const DataTable& table, const PivotSpec& spec);

}  // namespace velto
