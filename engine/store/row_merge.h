#pragma once
// Load-mode rules, the same for files and for bulk array writes, per table:
// - Load (1): the rows are replaced;
// - Update (2): a row whose key matches an existing row (the first such) changes the given columns;
//   unknown keys are ignored;
// - Merge (3): as Update, and unknown keys are appended;
// - Join (0): unknown keys are appended, existing keys are left alone.
// Keyed modes need every key field among the given columns. A table without a key takes Load and
// Join (append) only. No rows is nothing to do in any mode but Load.

#include <vector>

#include "engine/api/rastr_types.h"
#include "engine/store/table.h"

namespace velto::engine {

// Rows arriving for some columns of a table, already in those columns' types.
struct IncomingRows {
  std::vector<int> targets;    // column index in the table per incoming column
  std::vector<Column> values;  // one per target, of the target's storage
  std::size_t rows = 0;
};

// Converts bulk-array rows for the given columns; raises naming the table, row and column.
IncomingRows incoming_from_rows(const Table& table, const std::vector<int>& targets, const Rows& rows);

// Raises RastrEngineError when the mode cannot run on the table with these columns.
void check_merge(const Table& table, LoadMode mode, const IncomingRows& incoming);

// Applies the rows (check_merge first); answers the number of rows written or appended.
long merge_rows(Table& table, LoadMode mode, IncomingRows&& incoming);
// The same in Update mode, the rows left as they are.
long update_by_key(Table& table, const IncomingRows& incoming);

}  // namespace velto::engine
