/*
 * Keeps headings, columns and row labels in step while a table is built and edited. The number of
 * rows is the size of the labels, so a column that comes in is measured against them. The builders
 * and add_column all end in insert_column, where the first column of an empty table may set the
 * number of rows and heading levels. Look-ups by key go through find, and position turns a miss
 * into a KeyError.
 */
#include "core/table/data_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "core/error/error.h"

namespace velto {

std::size_t RowView::size() const { return table_->column_count(); }
// The column is range-checked by column(); the row is passed on as it is, since DataTable::row
// checks it once when it makes the view.
Value RowView::operator[](std::size_t column) const { return table_->column(column)[row_]; }
Value RowView::operator[](const ColumnKey& key) const { return table_->column(key)[row_]; }
Value RowView::label(std::size_t level) const { return table_->labels().label(row_, level); }
Row RowView::values() const { return table_->row_values(row_); }

namespace {

void check_widths(std::size_t width, const Rows& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (rows[r].size() != width)
      throw ValueError(fmt::format("В строке {} значений {}, а колонок {}", r, rows[r].size(), width));
}

// Callers must have checked the widths, because row[c] is read without a test. The table starts
// from labels for all rows, so the row count survives even without columns: three empty rows and
// no keys give a table of three rows.
DataTable filled(std::vector<ColumnKey> keys, std::vector<Column> columns, const Rows& rows) {
  for (auto& column : columns) column.reserve(rows.size());
  for (const auto& row : rows)
    for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(row[c]);
  DataTable table(RowLabels::range(rows.size()));
  for (std::size_t c = 0; c < keys.size(); ++c) table.add_column(std::move(keys[c]), std::move(columns[c]));
  return table;
}

}  // namespace

DataTable DataTable::from_rows(std::vector<ColumnKey> keys, const Rows& rows) {
  check_widths(keys.size(), rows);
  // Kinds first, so that a mixed column keeps its values as given.
  std::vector<std::optional<ColumnType>> kinds(keys.size());
  // Nulls have no kind and leave the result alone. For the cells 1, null, 2.5 the kind goes Int,
  // Int, Float; a text anywhere in the column makes it Text, and it stays so.
  for (const auto& row : rows)
    for (std::size_t c = 0; c < keys.size(); ++c)
      if (const auto t = type_of_value(row[c])) kinds[c] = kinds[c] ? common_type(*kinds[c], *t) : *t;
  std::vector<Column> columns;
  columns.reserve(keys.size());
  // A column of nothing but nulls has no kind to declare and starts as a default Column.
  for (const auto& kind : kinds) columns.push_back(kind ? Column(*kind) : Column());
  return filled(std::move(keys), std::move(columns), rows);
}

DataTable DataTable::from_rows(std::vector<ColumnKey> keys, const std::vector<ColumnType>& types, const Rows& rows) {
  if (types.size() != keys.size())
    throw ValueError(fmt::format("Типов колонок {}, а колонок {}", types.size(), keys.size()));
  check_widths(keys.size(), rows);
  // All cells are tested before any column is built, so a misfit is reported with its heading and
  // kind instead of widening the column.
  for (const auto& row : rows)
    for (std::size_t c = 0; c < types.size(); ++c)
      if (!fits_type(types[c], row[c]))
        throw TypeError(fmt::format("Значение {} не подходит для колонки {} типа {}", as_text(row[c]), keys[c].text(),
                                    column_type_name(types[c])));
  std::vector<Column> columns;
  columns.reserve(types.size());
  for (const ColumnType type : types) columns.emplace_back(type);
  return filled(std::move(keys), std::move(columns), rows);
}

DataTable DataTable::from_columns(std::vector<std::pair<ColumnKey, Column>> columns) {
  // The first column sets the number of rows, and its key the number of heading levels. A later
  // column of another length is refused, as is a key with more parts; a key with fewer parts is
  // filled up.
  DataTable table(RowLabels::range(columns.empty() ? 0 : columns.front().second.size()));
  for (auto& [key, column] : columns) table.add_column(std::move(key), std::move(column));
  return table;
}

void DataTable::set_heading_level_names(std::vector<std::string> names) {
  if (names.size() != heading_levels_)
    throw ValueError(fmt::format("Имён уровней заголовков {}, а уровней {}", names.size(), heading_levels_));
  heading_names_ = std::move(names);
}

// Works on a copy and hands it to set_keys, so the new heading passes the same checks and a
// failure leaves the old headings in place. A key with more parts than the others raises the level
// count of the whole table: a two-part key in a one-level table pads all other keys to two parts.
void DataTable::set_key(std::size_t column, ColumnKey key) {
  std::vector<ColumnKey> keys = keys_;
  keys.at(column) = std::move(key);
  set_keys(std::move(keys));
}

void DataTable::set_keys(std::vector<ColumnKey> keys) {
  if (keys.size() != columns_.size())
    throw ValueError(fmt::format("Заголовков {}, а колонок {}", keys.size(), columns_.size()));
  // The greatest key size has to be known before any key is padded, hence two passes over the
  // keys. Without keys the table goes back to one level.
  std::size_t levels = 1;
  for (const auto& key : keys) {
    if (key.empty()) throw ValueError("Пустой заголовок колонки");
    levels = std::max(levels, key.size());
  }
  std::unordered_set<ColumnKey, ColumnKeyHash> seen;
  for (auto& key : keys) {
    // Padding comes before the test for duplicates, since ("a") and ("a", "") are different as
    // given but the same heading once both have two parts.
    key = key.padded(levels);
    if (!seen.insert(key).second) throw ValueError(fmt::format("Колонка {} повторяется", key.text()));
  }
  // Names belong to particular levels, so they are kept while the number of levels stays and
  // blanked when it changes. The members change from here on, after the checks have passed.
  if (levels != heading_levels_) heading_names_.assign(levels, std::string());
  heading_levels_ = levels;
  keys_ = std::move(keys);
}

// A result of none means either no match or, for a short key, several. With ("i_max", 2025) and
// ("i_max", 2026) in the table, ("i_max") finds nothing, while it finds the column when just one
// of them is there.
std::optional<std::size_t> DataTable::find(const ColumnKey& key) const {
  if (key.empty() || key.size() > heading_levels_) return std::nullopt;
  if (key.size() == heading_levels_) {
    for (std::size_t c = 0; c < keys_.size(); ++c)
      if (keys_[c] == key) return c;
    return std::nullopt;
  }
  const auto matches = positions_under(key);
  if (matches.size() == 1) return matches.front();
  return std::nullopt;
}

std::size_t DataTable::position(const ColumnKey& key) const {
  if (const auto found = find(key)) return *found;
  // The prefix search is repeated on the failure path to tell an ambiguous short key from a
  // missing one in the message.
  if (key.size() < heading_levels_ && positions_under(key).size() > 1)
    throw KeyError(fmt::format("Колонке {} соответствует несколько колонок таблицы", key.text()));
  throw KeyError(fmt::format("Колонка {} не найдена в таблице", key.text()));
}

std::vector<std::size_t> DataTable::positions_under(const ColumnKey& prefix) const {
  std::vector<std::size_t> out;
  for (std::size_t c = 0; c < keys_.size(); ++c)
    if (keys_[c].starts_with(prefix)) out.push_back(c);
  return out;
}

Value DataTable::at(std::size_t row, std::size_t column) const {
  if (row >= row_count()) throw IndexError(fmt::format("Строка {} вне таблицы из {} строк", row, row_count()));
  // The row is tested above and gives IndexError; a bad column is caught by vector::at, which
  // throws std::out_of_range.
  return columns_.at(column)[row];
}

void DataTable::set(std::size_t row, std::size_t column, Value value) {
  if (row >= row_count()) throw IndexError(fmt::format("Строка {} вне таблицы из {} строк", row, row_count()));
  columns_.at(column).set(row, std::move(value));
}

// The view points to this table and reads cells when asked, so it must not outlive the table, and
// later edits show through it.
RowView DataTable::row(std::size_t row) const {
  if (row >= row_count()) throw IndexError(fmt::format("Строка {} вне таблицы из {} строк", row, row_count()));
  return RowView(*this, row);
}

Row DataTable::row_values(std::size_t row) const {
  if (row >= row_count()) throw IndexError(fmt::format("Строка {} вне таблицы из {} строк", row, row_count()));
  Row out;
  out.reserve(columns_.size());
  for (const auto& column : columns_) out.push_back(column[row]);
  return out;
}

void DataTable::append_row(const Row& values, const Row& labels) {
  if (values.size() != columns_.size())
    throw ValueError(fmt::format("В строке значений {}, а колонок {}", values.size(), columns_.size()));
  // The width is checked first and the labels go before the cells, so if the labels are refused
  // with an exception the columns are still untouched.
  labels_.append(labels);
  for (std::size_t c = 0; c < columns_.size(); ++c) columns_[c].push_back(values[c]);
}

void DataTable::reserve_rows(std::size_t rows) {
  labels_.reserve(rows);
  for (auto& column : columns_) column.reserve(rows);
}

void DataTable::set_labels(RowLabels labels) {
  // row_count() is read from the labels being replaced, so labels of another size would change the
  // row count under the existing columns.
  if (labels.size() != row_count())
    throw ValueError(fmt::format("Меток строк {}, а строк таблицы {}", labels.size(), row_count()));
  labels_ = std::move(labels);
}

ColumnKey DataTable::fitted_key(ColumnKey key) const {
  if (key.empty()) throw ValueError("Пустой заголовок колонки");
  // A longer key passes when there are no columns, because no stored heading would then be left
  // with fewer parts; insert_column has raised the level count by that time.
  if (key.size() > heading_levels_ && !columns_.empty())
    throw ValueError(fmt::format("В заголовке {} частей {}, а уровней заголовков {}", key.text(), key.size(),
                                 heading_levels_));
  return key.padded(heading_levels_);
}

// Expects a key already padded by fitted_key: in a table of several levels a short key would equal
// none of the stored ones.
void DataTable::check_new_key(const ColumnKey& key) const {
  for (const auto& existing : keys_)
    if (existing == key) throw ValueError(fmt::format("Колонка {} уже есть в таблице", key.text()));
}

void DataTable::check_length(const ColumnKey& key, const Column& column) const {
  if (column.size() != row_count())
    throw ValueError(fmt::format("В колонке {} строк {}, а в таблице {}", key.text(), column.size(), row_count()));
}

void DataTable::add_column(ColumnKey key, Column column) {
  insert_column(columns_.size(), std::move(key), std::move(column));
}

void DataTable::insert_column(std::size_t position, ColumnKey key, Column column) {
  if (position > columns_.size())
    throw IndexError(fmt::format("Позиция {} вне таблицы из {} колонок", position, columns_.size()));
  // Without columns there are no headings to agree with, so the key may raise the number of
  // levels. Fewer parts do not lower it.
  if (columns_.empty()) {
    if (key.size() > heading_levels_) {
      heading_levels_ = key.size();
      heading_names_.assign(heading_levels_, std::string());
    }
    // A column of 5 cells put into an empty table gives it the labels 0 to 4 and keeps the name of
    // the level. Labels that already have rows stay, and the column must then match their number.
    if (row_count() == 0 && labels_.is_range()) labels_ = RowLabels::range(column.size(), labels_.level_name(0));
  }
  key = fitted_key(std::move(key));
  check_new_key(key);
  check_length(key, column);
  // A position equal to the number of columns is allowed and appends, which is how add_column uses
  // it.
  const auto at = static_cast<std::ptrdiff_t>(position);
  keys_.insert(keys_.begin() + at, std::move(key));
  columns_.insert(columns_.begin() + at, std::move(column));
}

void DataTable::replace_column(const ColumnKey& key, Column column) {
  const std::size_t c = position(key);
  // The stored heading goes into the message, so a short key is reported in full. The heading
  // stays, while the kind comes with the new column.
  check_length(keys_[c], column);
  columns_[c] = std::move(column);
}

void DataTable::remove_column(const ColumnKey& key) { take_column(key); }

void DataTable::remove_columns(const std::vector<ColumnKey>& keys) {
  // Keys are looked up among the columns still left, so a full heading listed twice raises
  // KeyError the second time, with the earlier removals done.
  for (const auto& key : keys) remove_column(key);
}

Column DataTable::take_column(const ColumnKey& key) {
  const auto c = static_cast<std::ptrdiff_t>(position(key));
  // The column is moved out before erase destroys its place. Labels and heading levels are left
  // alone: after the last column goes, a table of 5 rows still asks for 5 cells in the next one.
  Column column = std::move(columns_[static_cast<std::size_t>(c)]);
  keys_.erase(keys_.begin() + c);
  columns_.erase(columns_.begin() + c);
  return column;
}

void DataTable::rename_column(const ColumnKey& from, ColumnKey to) {
  const std::size_t c = position(from);
  to = fitted_key(std::move(to));
  // A column renamed to its own heading must leave here, or check_new_key would find that very
  // column and report a duplicate.
  if (keys_[c] == to) return;
  check_new_key(to);
  keys_[c] = std::move(to);
}

void DataTable::reorder_columns(const std::vector<ColumnKey>& order) {
  if (order.size() != columns_.size())
    throw ValueError(fmt::format("Для перестановки названо колонок {}, а в таблице {}", order.size(), columns_.size()));
  permute_columns(positions_of_keys(order));
}

void DataTable::permute_columns(const std::vector<std::size_t>& positions) {
  if (positions.size() != columns_.size())
    throw ValueError(fmt::format("Для перестановки названо колонок {}, а в таблице {}", positions.size(), columns_.size()));
  // Equal count, positions in range and no repeats together prove that each column is named once.
  // This is settled before anything is moved, since moving a column twice would yield an emptied
  // one. Positions 2, 0, 1 put the old third column first.
  std::vector<bool> named(columns_.size(), false);
  for (const std::size_t c : positions) {
    if (c >= columns_.size()) throw IndexError(fmt::format("Нет колонки {}", c));
    if (named[c]) throw ValueError(fmt::format("Колонка {} названа дважды", keys_[c].text()));
    named[c] = true;
  }
  std::vector<ColumnKey> keys;
  std::vector<Column> columns;
  keys.reserve(positions.size());
  columns.reserve(positions.size());
  for (const std::size_t c : positions) {
    keys.push_back(std::move(keys_[c]));
    columns.push_back(std::move(columns_[c]));
  }
  keys_ = std::move(keys);
  columns_ = std::move(columns);
}

std::vector<std::size_t> DataTable::positions_of_keys(const std::vector<ColumnKey>& keys) const {
  std::vector<std::size_t> positions;
  positions.reserve(keys.size());
  for (const auto& key : keys) positions.push_back(position(key));
  return positions;
}

void DataTable::transform_column(const ColumnKey& key, const std::function<Value(const Value&)>& fn) {
  const std::size_t c = position(key);
  columns_[c] = columns_[c].map(fn);
}

bool operator==(const DataTable& a, const DataTable& b) {
  // Headings and labels come first, so tables that differ there are told apart without comparing
  // cells.
  return a.heading_levels_ == b.heading_levels_ && a.heading_names_ == b.heading_names_ && a.keys_ == b.keys_ &&
         a.labels_ == b.labels_ && a.columns_ == b.columns_;
}

}  // namespace velto
