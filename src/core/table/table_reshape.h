#pragma once
// Spreading row label levels into the column headings ("unstack") and stacking a heading level
// back into the row labels.
//
// Example: labels (Узел, Год), one column "U". Spreading the level Год gives one row per Узел
// and the columns ("U", 2025), ("U", 2030); stacking heading level 1 of that table gives back
// rows (Узел, Год) with the column "U".

#include <cstddef>
#include <vector>

#include "core/table/data_table.h"

namespace velto {

enum class LevelOrder {
  // Values of each level ascending, level after level.
  Sorted,
  // Values of each level in order of their first appearance, level after level.
  Appearance,
};

struct SpreadOptions {
  LevelOrder order = LevelOrder::Sorted;
  // Put into cells for which no row existed (null by default).
  Value fill = {};
};

// Moves the given label levels into new innermost heading levels, in the given order. The result
// has one row per distinct combination of the other label levels and, for each column, one
// column per combination of the moved levels that occurs, both ordered by `order`. The new
// heading levels are named after the moved label levels. ValueError when two rows share all
// their labels. Moving every label level leaves one row labelled 0 (none without rows).
DataTable spread_levels(const DataTable& table, const std::vector<std::size_t>& label_levels,
                        SpreadOptions options = {});

struct StackOptions {
  // Leave out result rows in which every cell is null.
  bool drop_null_rows = false;
};

// Moves a heading level into a new innermost label level: each row becomes one row per distinct
// value of that heading level, in order of first appearance among the columns; the columns are
// the distinct headings without that level, in order of first appearance. A cell whose column
// did not exist is null. The table needs at least two heading levels.
DataTable stack_level(const DataTable& table, std::size_t heading_level, StackOptions options = {});

// The heading levels in a new order: order[i] is the old level that becomes level i.
DataTable reorder_heading_levels(const DataTable& table, const std::vector<std::size_t>& order);

}  // namespace velto
