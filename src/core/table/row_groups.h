#pragma once
// Rows divided into groups of equal key tuples: the engine of group-by, duplicates, value
// counts and reshaping.
//
// Each key column is first reduced to codes (equal cells share a code), the codes of several
// keys are combined into one number per row, and the groups are the distinct numbers. Keys
// compare under the order of cell values, so 1 and 1.0 are one key.

#include <cstddef>
#include <vector>

#include "core/table/key_index.h"

namespace velto {

enum class GroupOrder {
  FirstRow,       // groups in order of their first row
  Ascending,      // ascending by key values, key after key (nulls last)
  KeyAppearance,  // key after key, the values of each key in order of their first appearance
};

struct RowGroups {
  std::vector<std::size_t> group_of_row;  // kNoRow for rows left out
  std::vector<std::size_t> first_rows;    // first row of each group, in group order
  std::size_t group_count() const { return first_rows.size(); }
};

// Groups of the rows 0..row_count-1; rows with a null in their key are left out when asked.
// Without key columns every row is in one group.
RowGroups group_rows(const KeyColumns& keys, std::size_t row_count, bool skip_null_keys,
                     GroupOrder order = GroupOrder::FirstRow);
// Groups of all rows ordered by the keys, each ascending or, where `descending` says so,
// descending; nulls go last either way. Sorting rows is ordering them by these groups.
RowGroups group_rows_sorted(const KeyColumns& keys, std::size_t row_count, const std::vector<bool>& descending);

}  // namespace velto
