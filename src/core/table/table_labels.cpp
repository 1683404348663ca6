/*
 * Moves data between columns and row labels by building a new table; the source stays unchanged.
 * In one direction the label levels are gathered first and the remaining columns are added after,
 * in the other the levels come in as columns ahead of the existing ones.
 */
#include "core/table/table_labels.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/table/table_columns.h"

namespace velto {

DataTable columns_to_labels(const DataTable& table, const std::vector<ColumnKey>& keys, ToLabelsOptions options) {
  std::vector<Column> levels;
  std::vector<std::string> names;
  if (options.append) {
    for (std::size_t level = 0; level < table.labels().level_count(); ++level) {
      levels.push_back(table.labels().level(level));
      names.push_back(table.labels().level_name(level));
    }
  }
  // Resolving the keys to positions first lets the loop below tell moved columns by number.
  const std::vector<std::size_t> moved = positions_of(table, keys);
  for (const std::size_t c : moved) {
    levels.push_back(table.column(c));
    names.push_back(table.key(c).text());
  }
  // With no keys and no append there are no levels to build from, so the rows are numbered
  // instead.
  DataTable out(levels.empty() ? RowLabels::range(table.row_count())
                               : RowLabels::from_levels(std::move(levels), std::move(names)));
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    const bool is_moved = std::find(moved.begin(), moved.end(), c) != moved.end();
    if (!is_moved || options.keep_columns) out.add_column(table.key(c), table.column(c));
  }
  copy_heading_level_names(table, out);
  return out;
}

DataTable labels_to_columns(const DataTable& table, bool drop) {
  DataTable out(RowLabels::range(table.row_count()));
  const RowLabels& labels = table.labels();
  if (!drop) {
    const std::size_t levels = labels.level_count();
    for (std::size_t level = 0; level < levels; ++level) {
      std::string name = labels.level_name(level);
      if (name.empty()) {
        // A single unnamed level becomes "index", or "level_0" if that heading is taken; two
        // unnamed levels become "level_0" and "level_1".
        name = levels == 1 && !table.contains("index") ? std::string("index") : fmt::format("level_{}", level);
      }
      // Padding gives the new heading the same depth as the existing ones.
      out.add_column(ColumnKey(std::move(name)).padded(table.heading_levels()), labels.level(level));
    }
  }
  for (std::size_t c = 0; c < table.column_count(); ++c) out.add_column(table.key(c), table.column(c));
  copy_heading_level_names(table, out);
  return out;
}

}  // namespace velto
