/*
 * Moves levels between row labels and column headings by computing row positions first and copying
 * cells afterwards. Spreading groups the rows twice, once by the levels that stay and once by the
 * levels that move, so that each source row gets one place in a grid of the two groupings; columns
 * are then taken through that grid. Stacking goes the other way: it splits each heading into the
 * moved value and the rest, and interleaves the columns that share a rest into one longer column.
 * Both check their level numbers before building anything and leave the source table unchanged.
 */
#include "core/table/table_reshape.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "core/error/error.h"
#include "core/table/row_groups.h"
#include "core/table/table_columns.h"
#include "core/table/table_select.h"
#include "core/table/value_order.h"

namespace velto {
namespace {

// Checks that the levels are in range and distinct, but not that all of them are named. That
// suffices for spread_levels, which moves a subset; reorder_heading_levels compares the sizes
// first, and the two checks together make a full permutation.
void check_permutation_part(const std::vector<std::size_t>& levels, std::size_t level_count, const char* what) {
  std::vector<bool> seen(level_count, false);
  for (const std::size_t level : levels) {
    if (level >= level_count) throw IndexError(fmt::format("Нет уровня {} {}", what, level));
    if (seen[level]) throw ValueError(fmt::format("Уровень {} {} назван дважды", what, level));
    seen[level] = true;
  }
}

// Groups of rows by the labels of the given levels, ordered level after level.
RowGroups ordered_label_groups(const RowLabels& labels, const std::vector<std::size_t>& levels, LevelOrder order) {
  // The keys hold pointers to columns, and for a level without a stored column the pointer leads
  // into this vector. The reserve keeps emplace_back from reallocating and leaving earlier
  // pointers dangling; the vector must also live until group_rows returns.
  std::vector<Column> ranges;  // a range level materialised (there is at most one)
  ranges.reserve(levels.size());
  KeyColumns keys;
  for (const std::size_t level : levels) {
    const Column* stored = labels.stored_level(level);
    if (!stored) stored = &ranges.emplace_back(labels.level(level));
    keys.push_back(stored);
  }
  // The caller indexes its grid with group_of_row unchecked, so each row must get a group here,
  // rows with null labels included.
  return group_rows(keys, labels.size(), false,
                    order == LevelOrder::Sorted ? GroupOrder::Ascending : GroupOrder::KeyAppearance);
}

}  // namespace

DataTable spread_levels(const DataTable& table, const std::vector<std::size_t>& label_levels, SpreadOptions options) {
  const RowLabels& labels = table.labels();
  if (label_levels.empty()) throw ValueError("Не заданы уровни меток строк для переноса в заголовки");
  check_permutation_part(label_levels, labels.level_count(), "меток строк");
  // Kept levels stay in table order, whereas the moved ones follow the order of label_levels,
  // which also decides the order of the new heading levels.
  std::vector<std::size_t> kept_levels;
  for (std::size_t level = 0; level < labels.level_count(); ++level)
    if (std::find(label_levels.begin(), label_levels.end(), level) == label_levels.end()) kept_levels.push_back(level);

  // The two groupings are independent, so a pair of groups may have no row. Labels (A, 2025), (A,
  // 2030), (B, 2025) with level 1 moved give 2 rows and a spread of 2; the sources become {0, 2}
  // for 2025 and {1, kNoRow} for 2030.
  const RowGroups row_groups = ordered_label_groups(labels, kept_levels, options.order);
  const RowGroups column_groups = ordered_label_groups(labels, label_levels, options.order);
  const std::size_t rows = row_groups.group_count();
  const std::size_t spread = column_groups.group_count();

  // For each combination of moved labels, the source row of every result row.
  std::vector<std::vector<std::size_t>> sources(spread, std::vector<std::size_t>(rows, kNoRow));
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    std::size_t& cell = sources[column_groups.group_of_row[r]][row_groups.group_of_row[r]];
    // An occupied place means that an earlier row has the same kept and moved labels. Overwriting
    // it would silently lose that row's cells.
    if (cell != kNoRow)
      throw ValueError(fmt::format("Метки строки {} повторяются: таблицу нельзя развернуть", r));
    cell = r;
  }

  // With every level moved there is nothing left to label the rows by, so the range stays.
  // Otherwise the first row of each group supplies the labels, since the rows of a group agree on
  // all kept levels.
  RowLabels out_labels = RowLabels::range(rows);
  if (!kept_levels.empty()) {
    std::vector<Column> levels;
    std::vector<std::string> names;
    for (const std::size_t level : kept_levels) {
      levels.push_back(labels.take_level(level, row_groups.first_rows));
      names.push_back(labels.level_name(level));
    }
    out_labels = RowLabels::from_levels(std::move(levels), std::move(names));
  }

  DataTable out(std::move(out_labels));
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    // The combinations run inside the column loop, so all columns spread from one source column
    // stand together: 2 columns and a spread of 3 give c0s0, c0s1, c0s2, c1s0, c1s1, c1s2.
    for (std::size_t s = 0; s < spread; ++s) {
      ColumnKey key = table.key(c);
      for (const std::size_t level : label_levels) key = key.appended(labels.label(column_groups.first_rows[s], level));
      // Positions equal to kNoRow come out of take as null, so the loop below is needed only for a
      // fill that is not null. It tests the source position and not the cell, which leaves nulls
      // that were in the source data as they are.
      Column cells = table.column(c).take(sources[s]);
      if (!is_empty(options.fill))
        for (std::size_t i = 0; i < rows; ++i)
          if (sources[s][i] == kNoRow) cells.set(i, options.fill);
      out.add_column(std::move(key), std::move(cells));
    }
  }
  if (out.column_count()) {
    // The names are appended in the same order as the key parts above, so name and part keep the
    // same level number.
    std::vector<std::string> names = table.heading_level_names();
    for (const std::size_t level : label_levels) names.push_back(labels.level_name(level));
    out.set_heading_level_names(std::move(names));
  }
  return out;
}

DataTable stack_level(const DataTable& table, std::size_t heading_level, StackOptions options) {
  // Taking away the only heading level would leave the columns with empty keys.
  if (table.heading_levels() < 2) throw ValueError("Для переноса уровня заголовков в строки нужно два уровня или больше");
  if (heading_level >= table.heading_levels())
    throw IndexError(fmt::format("Нет уровня заголовков {}", heading_level));

  std::vector<Value> values;
  std::unordered_map<Value, std::size_t, ValueHash, ValueEqual> value_positions;
  std::vector<ColumnKey> rest_keys;
  std::unordered_map<ColumnKey, std::size_t, ColumnKeyHash> rest_positions;
  std::vector<std::pair<std::size_t, std::size_t>> place_of_column;  // (rest key, value)
  for (const auto& key : table.keys()) {
    // The current size is offered as the position of a new entry; if the key is already known,
    // emplace keeps the old position. Columns (U, 2025), (U, 2030), (I, 2025) with level 1 stacked
    // give values {2025, 2030}, rest keys {U, I} and places (0,0), (0,1), (1,0).
    const auto value = value_positions.emplace(key[heading_level], values.size());
    if (value.second) values.push_back(key[heading_level]);
    const auto rest = rest_positions.emplace(key.without(heading_level), rest_keys.size());
    if (rest.second) rest_keys.push_back(key.without(heading_level));
    place_of_column.emplace_back(rest.first->second, value.first->second);
  }
  // A width of zero makes the row count zero too, so the division by width in the loop below is
  // never reached.
  const std::size_t width = values.size();
  const std::size_t rows = table.row_count() * width;

  std::vector<std::size_t> source_rows(rows);
  std::vector<Value> new_level(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    // Each source row becomes a run of width result rows, one per value. With a width of 2, result
    // row 5 comes from source row 2 and carries value 1.
    source_rows[i] = i / width;
    new_level[i] = values[i % width];
  }
  std::vector<Column> levels;
  std::vector<std::string> names;
  for (std::size_t level = 0; level < table.labels().level_count(); ++level) {
    levels.push_back(table.labels().take_level(level, source_rows));
    names.push_back(table.labels().level_name(level));
  }
  levels.push_back(Column::from_values(std::move(new_level)));
  names.push_back(table.heading_level_names()[heading_level]);
  DataTable out(RowLabels::from_levels(std::move(levels), std::move(names)));

  std::vector<std::vector<Value>> cells(rest_keys.size(), std::vector<Value>(rows));
  std::vector<std::optional<ColumnType>> types(rest_keys.size());
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    const auto [rest, value] = place_of_column[c];
    const Column& column = table.column(c);
    // Source columns of one rest key may differ in type, so the result gets their common type.
    // Columns with an undecided type have no say; if no column decides, the type is derived from
    // the values.
    if (!column.type_undecided()) types[rest] = types[rest] ? common_type(*types[rest], column.type()) : column.type();
    // The target index reverses the split into i / width and i % width above, which puts each cell
    // beside its row label.
    for (std::size_t r = 0; r < table.row_count(); ++r) cells[rest][r * width + value] = column[r];
  }
  for (std::size_t k = 0; k < rest_keys.size(); ++k)
    out.add_column(rest_keys[k], types[k] ? Column(*types[k], std::move(cells[k])) : Column::from_values(std::move(cells[k])));
  std::vector<std::string> heading_names = table.heading_level_names();
  heading_names.erase(heading_names.begin() + static_cast<std::ptrdiff_t>(heading_level));
  out.set_heading_level_names(std::move(heading_names));

  if (!options.drop_null_rows) return out;
  // A row survives if at least one result column has a value in it. The labels are not looked at,
  // as they are filled in for every row.
  std::vector<bool> keep(rows, false);
  for (const auto& column : out.columns())
    for (std::size_t r = 0; r < rows; ++r) keep[r] = keep[r] || !column.is_null(r);
  return filter_rows(out, keep);
}

DataTable reorder_heading_levels(const DataTable& table, const std::vector<std::size_t>& order) {
  if (order.size() != table.heading_levels())
    throw ValueError(fmt::format("Для перестановки названо уровней {}, а уровней заголовков {}", order.size(),
                                 table.heading_levels()));
  check_permutation_part(order, table.heading_levels(), "заголовков");
  std::vector<ColumnKey> keys;
  for (const auto& key : table.keys()) {
    std::vector<Value> parts;
    // Names and key parts are picked by the same order list and so stay matched. Order {1, 0}
    // turns the heading (U, 2025) into (2025, U).
    for (const std::size_t level : order) parts.push_back(key[level]);
    keys.emplace_back(std::move(parts));
  }
  std::vector<std::string> names;
  for (const std::size_t level : order) names.push_back(table.heading_level_names()[level]);
  // Only the headings are replaced in the copy: cells, row labels and the sequence of the columns
  // stay as they were.
  DataTable out = table;
  out.set_keys(std::move(keys));
  out.set_heading_level_names(std::move(names));
  return out;
}

}  // namespace velto
