/*
 * Computes the pivot table and arranges its headings for the report. compute_frame_pivot builds
 * the specification, lets pivot_table aggregate, and with several data fields puts their columns
 * in configured order, swaps source names for captions and moves the caption level into the rows
 * or to the innermost heading level. The order matters because columns are matched to data fields
 * first by source name and, once renamed, by caption.
 */
#include "core/office/frame_pivot/frame_pivot_table.h"

#include <algorithm>
#include <numeric>

#include "core/table/table_pivot.h"
#include "core/table/table_reshape.h"
#include "core/table/value_order.h"

namespace velto {
namespace {

// Position of a data field's source name (or caption) among the data fields of the description.
std::size_t data_field_rank(const PivotTaskConfig& config, const Value& outer, bool by_caption) {
  // An unknown name gets the rank `fields.size()`, one past the last field, so its columns sort
  // behind the known ones and caption_outer_level leaves its text alone.
  const auto& fields = config.data_fields;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (values_equal(outer, Value(by_caption ? fields[i].second : fields[i].first))) return i;
  return fields.size();
}

// Columns ordered by `less`, columns that compare equal keeping their order.
void stable_sort_columns(DataTable& table, const std::function<bool(std::size_t, std::size_t)>& less) {
  // Positions are sorted rather than columns, so `less` can read the unchanged table until
  // permute_columns applies the result.
  std::vector<std::size_t> order(table.column_count());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), less);
  table.permute_columns(order);
}

// The columns of each data field together, in the order of the description.
void group_columns_by_data_field(DataTable& pivot, const PivotTaskConfig& config) {
  stable_sort_columns(pivot, [&](std::size_t a, std::size_t b) {
    return data_field_rank(config, pivot.key(a)[0], false) < data_field_rank(config, pivot.key(b)[0], false);
  });
}

// Replaces the source name in level 0 of each column key with its caption and names that level
// "Данные". From here on a lookup by source name may no longer match.
void caption_outer_level(DataTable& pivot, const PivotTaskConfig& config) {
  std::vector<ColumnKey> keys;
  keys.reserve(pivot.column_count());
  for (const ColumnKey& key : pivot.keys()) {
    std::vector<Value> parts = key.parts();
    const std::size_t rank = data_field_rank(config, parts[0], false);
    if (rank < config.data_fields.size()) parts[0] = Value(config.data_fields[rank].second);
    keys.emplace_back(std::move(parts));
  }
  pivot.set_keys(std::move(keys));
  auto names = pivot.heading_level_names();
  names[0] = std::string(kPivotDataLevel);
  pivot.set_heading_level_names(std::move(names));
}

// Captions in the innermost heading level, the columns ordered by the column-field values and, within
// equal values, by the order of the data fields.
DataTable data_level_last(const DataTable& pivot, const PivotTaskConfig& config) {
  const std::size_t levels = pivot.heading_levels();
  std::vector<std::size_t> order(levels);
  // Rotates the levels so that the outermost becomes the last: three levels give the order 1, 2,
  // 0.
  std::iota(order.begin(), order.end() - 1, 1);
  order.back() = 0;
  DataTable moved = reorder_heading_levels(pivot, order);
  stable_sort_columns(moved, [&](std::size_t a, std::size_t b) {
    const ColumnKey& ka = moved.key(a);
    const ColumnKey& kb = moved.key(b);
    // Compares all levels except the last, which now holds the captions; those follow the
    // configured order and not the alphabet.
    for (std::size_t l = 0; l + 1 < levels; ++l)
      if (const int c = compare_values(ka[l], kb[l]); c != 0) return c < 0;
    return data_field_rank(config, ka[levels - 1], true) < data_field_rank(config, kb[levels - 1], true);
  });
  return moved;
}

}  // namespace

DataTable compute_frame_pivot(const DataTable& data, const PivotTaskConfig& config) {
  PivotSpec spec;
  for (const auto& field : config.row_fields) spec.index.emplace_back(field);
  for (const auto& field : config.column_fields) spec.columns.emplace_back(field);
  for (const auto& field : config.data_fields) spec.values.emplace_back(field.first);
  spec.aggregation = Aggregation::Max;
  spec.sort = config.pivot_index_sort;
  DataTable pivot = pivot_table(data, spec);
  // Returned before the heading steps, which read the outermost level of the columns.
  if (pivot.empty()) return pivot;

  // With a single data field no caption level is made, so the result has no "Данные" text for the
  // styling to find.
  const bool several = config.data_fields.size() > 1;
  if (several && pivot.heading_levels() > 1) group_columns_by_data_field(pivot, config);
  // Blanks the level names, one per level, so that field names do not show in the headings;
  // caption_outer_level then names its own level.
  pivot.set_heading_level_names(std::vector<std::string>(pivot.heading_levels()));
  if (several) {
    caption_outer_level(pivot, config);
    // An unset `data_in_rows` counts as true, so the captions go to the rows.
    if (config.data_in_rows.value_or(true))
      pivot = stack_level(pivot, 0);
    else
      pivot = data_level_last(pivot, config);
  }
  // Done last, on the final columns, so that the reshaping and sorting above work with real nulls
  // and not with "-" texts.
  for (std::size_t c = 0; c < pivot.column_count(); ++c) pivot.fill_nulls(c, Value(std::string(kPivotNoValue)));
  return pivot;
}

}  // namespace velto
