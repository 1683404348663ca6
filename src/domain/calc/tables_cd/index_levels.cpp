/*
 * Moves tables between their stored form, where the row labels are ordinary columns, and the
 * indexed form, where they are label levels, and reads or trims those labels. The helpers that
 * recognise header rows and parameters rely on the level order set by stored_to_indexed: the
 * situation type first, the parameter name last.
 */
#include "domain/calc/tables_cd/index_levels.h"

#include <cmath>
#include <vector>

#include "core/table/table_labels.h"
#include "core/table/table_select.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto::tables_cd {

DataTable stored_to_indexed(DataTable stored) {
  std::vector<Column> levels;
  std::vector<std::string> names;
  for (const std::string_view name : {kLevelTypeSrs, kLevelNameSrs, kLevelNumberSrs, kLevelParameters}) {
    // Taking the column removes it from the data, so the labels do not remain among the element
    // columns.
    levels.push_back(stored.take_column(ColumnKey(std::string(name))));
    names.emplace_back(name);
  }
  stored.set_labels(RowLabels::from_levels(std::move(levels), std::move(names)));
  return stored;
}

DataTable labels_only(const RowLabels& labels) {
  Column empty;
  // The single column of nulls gives the table as many rows as there are labels.
  empty.append_nulls(labels.size());
  std::vector<std::pair<ColumnKey, Column>> columns;
  columns.emplace_back(ColumnKey(std::string()), std::move(empty));
  DataTable table = DataTable::from_columns(std::move(columns));
  table.set_labels(labels);
  return table;
}

// Consumes the table: its columns are taken out one by one, so the caller must not use its data
// afterwards. `kept` needs one flag per row; with {true, false, true} rows 0 and 2 remain.
DataTable take_kept_rows(DataTable&& table, const std::vector<bool>& kept) {
  std::vector<std::size_t> rows;
  for (std::size_t r = 0; r < kept.size(); ++r)
    if (kept[r]) rows.push_back(r);
  const RowLabels labels = filter_rows(DataTable(table.labels()), kept).labels();
  std::vector<std::pair<ColumnKey, Column>> columns(table.column_count());
  // Going from the last column down keeps the positions still to be visited valid after each
  // removal. Each source column is released at the end of its pass, so the whole table is never
  // held twice, and writing to columns[c] keeps the original order.
  for (std::size_t c = columns.size(); c-- > 0;) {
    ColumnKey key = table.key(c);
    const Column source = table.take_column(key);
    Column taken(source.type());
    taken.reserve(rows.size());
    for (const std::size_t r : rows) taken.push_back(source[r]);
    columns[c] = {std::move(key), std::move(taken)};
  }
  DataTable part = DataTable::from_columns(std::move(columns));
  part.set_labels(labels);
  part.set_heading_level_names(table.heading_level_names());
  return part;
}

std::optional<std::size_t> level_of(const DataTable& table, std::string_view name) {
  // Range labels have no named levels to search.
  if (table.labels().is_range()) return std::nullopt;
  return table.labels().level_position(name);
}

void drop_level(DataTable& table, std::string_view name) {
  const auto level = level_of(table, name);
  if (!level) return;
  // This refers into the table, so the remaining levels are copied out before set_labels replaces
  // the labels.
  const RowLabels& labels = table.labels();
  std::vector<Column> levels;
  std::vector<std::string> names;
  for (std::size_t l = 0; l < labels.level_count(); ++l) {
    if (l == *level) continue;
    levels.push_back(labels.level(l));
    names.push_back(labels.level_name(l));
  }
  table.set_labels(RowLabels::from_levels(std::move(levels), std::move(names)));
}

std::string label_text(const DataTable& table, std::size_t row, std::size_t level) {
  const Value label = table.labels().label(row, level);
  return is_empty(label) ? std::string() : as_text(label);
}

std::string parameter_of(const DataTable& table, std::size_t row) {
  // Needs at least one label level, as the subtraction would otherwise wrap around.
  return label_text(table, row, table.labels().level_count() - 1);
}

bool is_header_row(const DataTable& table, std::size_t row) { return label_text(table, row, 0) == kHeaderMark; }

// Counting stops at the first row without the mark, so a marked row further down is not included.
std::size_t leading_header_rows(const DataTable& table) {
  std::size_t rows = 0;
  while (rows < table.row_count() && is_header_row(table, rows)) ++rows;
  return rows;
}

std::optional<double> number_of(const Value& value) {
  if (is_int(value)) return as_double(value);
  // A NaN counts as no number, but an infinity is returned as it is.
  if (const auto* real = std::get_if<double>(&value)) return std::isnan(*real) ? std::nullopt : std::optional<double>(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return text::try_parse_double(text::strip(*text));
  return std::nullopt;
}

}  // namespace velto::tables_cd
