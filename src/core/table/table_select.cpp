/*
 * Selects columns and rows by first turning each request into a list of positions and then copying
 * those positions. The row functions all end in take_rows, which checks the positions and carries
 * over labels, headings and heading level names, so a change there reaches every one of them.
 * Column choices end in columns_at in the same way.
 */
#include "core/table/table_select.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "core/error/error.h"
#include "core/table/row_groups.h"
#include "core/table/table_columns.h"

namespace velto {
namespace {

std::vector<std::size_t> positions_where(const std::vector<bool>& mask) {
  std::vector<std::size_t> rows;
  for (std::size_t r = 0; r < mask.size(); ++r)
    if (mask[r]) rows.push_back(r);
  return rows;
}

}  // namespace

DataTable select_columns(const DataTable& table, const std::vector<ColumnKey>& keys) {
  std::vector<std::size_t> chosen;
  for (const auto& key : keys) {
    // A key with a part for every heading level names one column. A shorter key is a prefix and
    // expands to all columns under it: with two levels, (U) selects both (U, 2025) and (U, 2030).
    if (key.size() >= table.heading_levels()) {
      chosen.push_back(table.position(key));
      continue;
    }
    const auto under = table.positions_under(key);
    if (under.empty()) table.position(key);  // raises the KeyError that names the key
    chosen.insert(chosen.end(), under.begin(), under.end());
  }
  return columns_at(table, chosen);
}

DataTable drop_all_null_columns(const DataTable& table) {
  // In a table without rows no cell shows a column to be null, so all columns are kept there and
  // the headings survive.
  std::vector<std::size_t> kept;
  for (std::size_t c = 0; c < table.column_count(); ++c)
    if (!table.column(c).all_null() || table.row_count() == 0) kept.push_back(c);
  return columns_at(table, kept);
}

DataTable take_rows(const DataTable& table, std::span<const std::size_t> rows) {
  // All positions are checked before anything is copied. They may repeat and come in any order;
  // the result follows the list.
  for (const std::size_t row : rows)
    if (row >= table.row_count())
      throw IndexError(fmt::format("Строка {} вне таблицы из {} строк", row, table.row_count()));
  DataTable out(table.labels().take(rows));
  for (std::size_t c = 0; c < table.column_count(); ++c) out.add_column(table.key(c), table.column(c).take(rows));
  copy_heading_level_names(table, out);
  return out;
}

DataTable head(const DataTable& table, std::size_t n) {
  // Clamping n keeps the positions inside the table: head of 10 on 3 rows takes {0, 1, 2}.
  std::vector<std::size_t> rows(std::min(n, table.row_count()));
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  return take_rows(table, rows);
}

DataTable filter_rows(const DataTable& table, const std::function<bool(const RowView&)>& keep) {
  std::vector<std::size_t> rows;
  for (std::size_t r = 0; r < table.row_count(); ++r)
    if (keep(RowView(table, r))) rows.push_back(r);
  return take_rows(table, rows);
}

DataTable filter_rows(const DataTable& table, const std::vector<bool>& mask) {
  if (mask.size() != table.row_count())
    throw ValueError(fmt::format("Длина маски {} не равна числу строк {}", mask.size(), table.row_count()));
  return take_rows(table, positions_where(mask));
}

DataTable filter_rows(const DataTable& table, const ColumnKey& column, const std::function<bool(const Value&)>& keep) {
  const Column& cells = table.column(column);
  std::vector<std::size_t> rows;
  // One scratch value serves all cells, so a predicate must not hold on to the reference it
  // receives after it returns.
  Value scratch;
  for (std::size_t r = 0; r < cells.size(); ++r)
    if (keep(cells.cell(r, scratch))) rows.push_back(r);
  return take_rows(table, rows);
}

DataTable drop_duplicates(const DataTable& table, const std::vector<ColumnKey>& keys, KeepDuplicate keep) {
  const KeyColumns key_columns = keys.empty() ? all_columns(table) : columns_of(table, keys);
  const RowGroups groups = group_rows(key_columns, table.row_count(), false);
  std::vector<std::size_t> rows;
  if (keep == KeepDuplicate::First) {
    // Groups need not be numbered in table order, hence the sort that restores it.
    rows = groups.first_rows;
    std::sort(rows.begin(), rows.end());
  } else {
    std::vector<std::size_t> last(groups.group_count());
    // Walking forward, each later row of a group overwrites the earlier one, so the last remains.
    // For keys a, b, a this gives {2, 1}, sorted to {1, 2}, where First would keep {0, 1}.
    for (std::size_t r = 0; r < table.row_count(); ++r) last[groups.group_of_row[r]] = r;
    rows = std::move(last);
    std::sort(rows.begin(), rows.end());
  }
  return take_rows(table, rows);
}

}  // namespace velto
