/*
 * Builds a pivot table in steps: group by row and column fields together, aggregate, drop groups
 * without a value, then spread the column fields from the labels into the headings. Nulls are
 * filled at the very end.
 */
#include "core/table/table_pivot.h"

#include <algorithm>
#include <numeric>

#include "core/error/error.h"
#include "core/table/table_group.h"
#include "core/table/table_select.h"
#include "core/table/table_sort.h"

namespace velto {
namespace {

DataTable without_all_null_rows(DataTable table) {
  std::vector<bool> keep(table.row_count(), false);
  for (const auto& column : table.columns())
    for (std::size_t r = 0; r < table.row_count(); ++r) keep[r] = keep[r] || !column.is_null(r);
  // Returns the table as it is when no row has to go.
  if (std::find(keep.begin(), keep.end(), false) == keep.end()) return table;
  return filter_rows(table, keep);
}

}  // namespace

DataTable pivot_table(const DataTable& table, const PivotSpec& spec) {
  if (spec.values.empty()) throw ValueError("Для сводной таблицы не заданы поля данных");
  // Row fields come before column fields, and this order fixes the label levels used below.
  std::vector<ColumnKey> keys = spec.index;
  keys.insert(keys.end(), spec.columns.begin(), spec.columns.end());
  if (keys.empty()) throw ValueError("Для сводной таблицы не заданы поля строк и колонок");

  std::vector<AggregateSpec> aggregates;
  for (const auto& value : spec.values) aggregates.push_back({value, spec.aggregation});
  GroupOptions grouping;
  grouping.sort = spec.sort;
  DataTable pivot = without_all_null_rows(GroupBy(table, keys, grouping).aggregate(aggregates));

  if (!spec.columns.empty()) {
    std::vector<std::size_t> column_levels(spec.columns.size());
    // The column fields follow the row fields: with 2 row fields and 1 column field, level 2 is
    // spread.
    std::iota(column_levels.begin(), column_levels.end(), spec.index.size());
    SpreadOptions spreading;
    spreading.order = spec.sort ? LevelOrder::Sorted : LevelOrder::Appearance;
    pivot = spread_levels(pivot, column_levels, spreading);
    if (spec.sort) pivot = sort_columns(std::move(pivot));
  }
  // Filling earlier would hide the all-null groups from the check above and miss the gaps that
  // spreading leaves.
  for (std::size_t c = 0; c < pivot.column_count(); ++c) pivot.fill_nulls(c, spec.fill);
  return pivot;
}

}  // namespace velto
