/*
 * Groups rows by key columns and reduces each group to one row. The GroupBy constructor assigns a
 * group number to each row, and the aggregate methods reuse that assignment. They start from a
 * frame holding the group keys and add one aggregated column per spec, in group-number order.
 * Counting of values works on the row groups directly, without a GroupBy.
 */
#include "core/table/table_group.h"

#include <algorithm>
#include <numeric>

#include "core/table/table_columns.h"
#include "core/table/table_select.h"

namespace velto {

// The initializers rely on the order in which the members are declared: keys_ takes over the
// argument first, and key_columns_ is then resolved from keys_, because keys has been moved from.
GroupBy::GroupBy(const DataTable& table, std::vector<ColumnKey> keys, GroupOptions options)
    : table_(&table), keys_(std::move(keys)), options_(options), key_columns_(columns_of(table, keys_)) {
  groups_ = group_rows(key_columns_, table.row_count(), options_.drop_null_keys,
                       options_.sort ? GroupOrder::Ascending : GroupOrder::FirstRow);
}

// Scans the whole table on each call, so calling it for every group costs groups times rows.
std::vector<std::size_t> GroupBy::rows_of(std::size_t group) const {
  std::vector<std::size_t> rows;
  for (std::size_t r = 0; r < groups_.group_of_row.size(); ++r)
    if (groups_.group_of_row[r] == group) rows.push_back(r);
  return rows;
}

// Takes the key values from the first row of each group. Its rows follow the group numbers, which
// lets aggregated columns be added without matching. With no keys, the labels are a plain range
// even if keys_as_labels is set.
DataTable GroupBy::result_frame() const {
  std::vector<Column> key_cells;
  for (const Column* column : key_columns_) key_cells.push_back(column->take(groups_.first_rows));
  if (options_.keys_as_labels && !keys_.empty()) {
    std::vector<std::string> names;
    for (const auto& key : keys_) names.push_back(table_->key(table_->position(key)).text());
    return DataTable(RowLabels::from_levels(std::move(key_cells), std::move(names)));
  }
  DataTable out(RowLabels::range(group_count()));
  for (std::size_t k = 0; k < keys_.size(); ++k)
    out.add_column(table_->key(table_->position(keys_[k])), std::move(key_cells[k]));
  return out;
}

DataTable GroupBy::aggregate(Aggregation aggregation) const {
  std::vector<AggregateSpec> specs;
  for (std::size_t c = 0; c < table_->column_count(); ++c) {
    const Column* column = &table_->column(c);
    // Key columns are recognised by address, which works because key_columns_ points into this
    // same table.
    if (std::find(key_columns_.begin(), key_columns_.end(), column) == key_columns_.end())
      specs.push_back({table_->key(c), aggregation});
  }
  return aggregate(specs);
}

DataTable GroupBy::aggregate(const std::vector<AggregateSpec>& specs) const {
  DataTable out = result_frame();
  for (const auto& spec : specs) {
    const std::size_t c = table_->position(spec.column);
    // Several specs may read one source column; a result heading then tells them apart.
    out.add_column(spec.result.empty() ? table_->key(c) : spec.result,
                   aggregate_column(table_->column(c), spec.aggregation, groups_.group_of_row, group_count()));
  }
  copy_heading_level_names(*table_, out);
  return out;
}

DataTable group_max(const DataTable& table, const std::vector<ColumnKey>& keys, GroupOptions options) {
  return GroupBy(table, keys, options).aggregate(Aggregation::Max);
}

DataTable value_counts(const DataTable& table, const ColumnKey& column, bool sort) {
  const std::size_t c = table.position(column);
  const RowGroups groups = group_rows({&table.column(c)}, table.row_count(), true);
  std::vector<std::int64_t> counts(groups.group_count(), 0);
  // Rows with a null value carry kNoRow and are not counted.
  for (const std::size_t g : groups.group_of_row)
    if (g != kNoRow) ++counts[g];
  std::vector<std::size_t> order(groups.group_count());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorts group numbers, not counts, and stays stable for ties: counts {1, 3, 3} give the order
  // {1, 2, 0}.
  if (sort) std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return counts[a] > counts[b]; });

  std::vector<std::size_t> first_rows;
  std::vector<Value> count_cells;
  // Both lists are filled in one pass, so each label stays beside its count.
  for (const std::size_t g : order) {
    first_rows.push_back(groups.first_rows[g]);
    count_cells.emplace_back(counts[g]);
  }
  DataTable out(RowLabels::from_levels({table.column(c).take(first_rows)}, {table.key(c).text()}));
  out.add_column("count", Column(ColumnType::Int, std::move(count_cells)));
  return out;
}

}  // namespace velto
