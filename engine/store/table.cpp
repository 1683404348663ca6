/*
 * Keeps the columns of a table equally long while columns are added, renamed or converted and rows
 * are cut, copied or replaced. Lookups by name go through a sorted index whose hits are checked
 * against the column itself, with a scan of the columns as fallback. Row operations change each
 * column and then bring the selection and the row count in step, so the three must always move
 * together. Missing fields and cells that cannot be converted are reported as RastrEngineError
 * with the table and field names.
 */
#include "engine/store/table.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/api/rastr_engine_error.h"
#include "engine/store/cell_convert.h"

namespace velto::engine {

// Blanks are dropped inside a name as well as around it, and empty items vanish: "a b, ,c" gives
// "ab" and "c".
std::vector<std::string> split_names(std::string_view list) {
  std::vector<std::string> out;
  std::string current;
  for (const char c : list) {
    if (c == ',') {
      if (!current.empty()) out.push_back(std::move(current));
      // A moved-from string has unspecified content, so it is cleared before the next name is
      // collected.
      current.clear();
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      current += c;
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

Table::Table(std::uint64_t id, std::string name) : id_(id), name_(std::move(name)) {}

// The text and its split list are set together, so key_fields() always matches key().
void Table::set_key(std::string key) {
  key_ = std::move(key);
  key_fields_ = split_names(key_);
}

namespace {

// Gives the place where the name is or would be inserted. That may be the end or an entry with
// another name, so callers compare the name before using it.
template <class ByName>
auto column_name_position(ByName& by_name, std::string_view name) {
  return std::lower_bound(by_name.begin(), by_name.end(), name,
                          [](const std::pair<std::string, int>& entry, std::string_view n) {
                            // compare(), not <: clang 14 cannot rewrite < through libstdc++ 12's <=> of a string and a view.
                            return std::string_view(entry.first).compare(n) < 0;
                          });
}

}  // namespace

int Table::find(std::string_view name) const {
  if (const auto at = column_name_position(by_name_, name); at != by_name_.end() && at->first == name) {
    const auto i = static_cast<std::size_t>(at->second);
    // The index entry counts only if the column at that position still bears the name; a stale one
    // falls through to the scan.
    if (i < columns_.size() && columns_[i]->name() == name) return at->second;
  }
  // Not indexed (or renamed behind the table's back): the columns themselves decide.
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i]->name() == name) return static_cast<int>(i);
  return -1;
}

// Inserting at the lower bound keeps the list sorted, which the binary search depends on. A name
// already present only gets its new position.
void Table::index_name(const std::string& name, int index) {
  const auto at = column_name_position(by_name_, name);
  if (at != by_name_.end() && at->first == name)
    at->second = index;
  else
    by_name_.insert(at, {name, index});
}

void Table::unindex_name(const std::string& name) {
  const auto at = column_name_position(by_name_, name);
  if (at != by_name_.end() && at->first == name) by_name_.erase(at);
}

Column* Table::find_column(std::string_view name) {
  const int i = find(name);
  return i < 0 ? nullptr : columns_[static_cast<std::size_t>(i)].get();
}

const Column* Table::find_column(std::string_view name) const {
  const int i = find(name);
  return i < 0 ? nullptr : columns_[static_cast<std::size_t>(i)].get();
}

Column& Table::column(std::string_view name) {
  if (Column* c = find_column(name)) return *c;
  throw RastrEngineError(fmt::format("Поле {} не найдено в таблице {}", name, name_));
}

const Column& Table::column(std::string_view name) const {
  if (const Column* c = find_column(name)) return *c;
  throw RastrEngineError(fmt::format("Поле {} не найдено в таблице {}", name, name_));
}

int Table::index_of_id(std::uint64_t id, int hint) const {
  // The hint spares the scan while the column has not moved; a wrong or out-of-range hint only
  // costs the search below.
  if (hint >= 0 && hint < column_count() && columns_[static_cast<std::size_t>(hint)]->id() == id) return hint;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i]->id() == id) return static_cast<int>(i);
  return -1;
}

// The first element is the stamp of the table object, followed by one definition stamp per column
// in column order. That is why has_layout expects one element more than there are columns and
// compares column i with element i + 1.
std::vector<std::uint64_t> Table::layout() const {
  std::vector<std::uint64_t> out;
  out.reserve(columns_.size() + 1);
  out.push_back(object_stamp_);
  for (const auto& c : columns_) out.push_back(c->def_stamp());
  return out;
}

bool Table::has_layout(std::span<const std::uint64_t> layout) const {
  if (layout.size() != columns_.size() + 1 || layout.front() != object_stamp_) return false;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i]->def_stamp() != layout[i + 1]) return false;
  return true;
}

Column& Table::add_column(ColumnDef def, std::uint64_t id) {
  if (def.name.empty()) throw RastrEngineError(fmt::format("Пустое имя поля в таблице {}", name_));
  if (find(def.name) >= 0) throw RastrEngineError(fmt::format("Поле {} уже есть в таблице {}", def.name, name_));
  // The new column gets rows_ cells at once, so it is as long as the others. The definition has
  // been moved from by now, so the name is read back from the column below.
  columns_.push_back(std::make_unique<Column>(id, std::move(def), rows_));
  index_name(columns_.back()->name(), column_count() - 1);
  return *columns_.back();
}

void Table::rename_column(int index, const std::string& name) {
  Column& c = column(index);
  // Must come before the check for a taken name, which would find this very column and refuse.
  if (name == c.name()) return;
  if (name.empty()) throw RastrEngineError(fmt::format("Пустое имя поля в таблице {}", name_));
  if (find(name) >= 0) throw RastrEngineError(fmt::format("Поле {} уже есть в таблице {}", name, name_));
  // The old name has to leave the index before the rename, while c.name() still returns it.
  unindex_name(c.name());
  c.rename(name);
  index_name(name, index);
}

void Table::change_column_type(int index, ColumnType type) {
  Column& c = column(index);
  try {
    c.change_type(type);
  } catch (const CellConversionError& e) {
    fail_conversion(c, e.value_text);
  }
}

Column& Table::typed(std::string_view name, Storage storage) {
  Column& c = column(name);
  if (c.storage() != storage)
    throw RastrEngineError(fmt::format("Поле {} таблицы {} хранится в другом виде", name, name_));
  return c;
}

const Column& Table::typed(std::string_view name, Storage storage) const {
  // The cast lets both overloads share one check. The other overload only looks the column up, and
  // the result goes back as const.
  return const_cast<Table*>(this)->typed(name, storage);
}

std::span<const double> Table::reals(std::string_view name) const { return typed(name, Storage::Real).reals(); }
std::span<double> Table::reals_mut(std::string_view name) { return typed(name, Storage::Real).reals(); }
std::span<const std::int64_t> Table::ints(std::string_view name) const { return typed(name, Storage::Int).ints(); }
std::span<std::int64_t> Table::ints_mut(std::string_view name) { return typed(name, Storage::Int).ints(); }
std::span<const std::string> Table::texts(std::string_view name) const { return typed(name, Storage::Text).texts(); }
std::span<std::string> Table::texts_mut(std::string_view name) { return typed(name, Storage::Text).texts(); }

std::vector<double> Table::numbers(std::string_view name) const {
  const Column& c = column(name);
  if (c.storage() == Storage::Real) return c.reals();
  if (c.storage() == Storage::Int) return {c.ints().begin(), c.ints().end()};
  throw RastrEngineError(fmt::format("Поле {} таблицы {} не числовое", name, name_));
}

void Table::set_numbers(std::string_view name, std::span<const double> values) {
  Column& c = column(name);
  // Checked before any write, so a wrong size leaves the column as it was.
  if (values.size() != rows_)
    throw RastrEngineError(fmt::format("Поле {} таблицы {}: {} значений на {} строк", name, name_, values.size(), rows_));
  if (c.storage() == Storage::Real) {
    std::copy(values.begin(), values.end(), c.reals().begin());
  } else if (c.storage() == Storage::Int) {
    // llround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    for (std::size_t i = 0; i < rows_; ++i) c.ints()[i] = std::llround(values[i]);
  } else {
    throw RastrEngineError(fmt::format("Поле {} таблицы {} не числовое", name, name_));
  }
}

Value Table::get(int column_index, std::size_t row) const { return column(column_index).get(row); }

// The row is not range-checked at this level; check_row is there for rows that may lie outside the
// table.
void Table::set(int column_index, std::size_t row, const Value& value) {
  Column& c = column(column_index);
  try {
    c.set(row, value);
  } catch (const CellConversionError& e) {
    fail_conversion(c, e.value_text);
  }
}

void Table::set_rows(int column_index, std::span<const std::uint32_t> rows, const Value& value) {
  Column& c = column(column_index);
  try {
    c.set_rows(rows, value);
  } catch (const CellConversionError& e) {
    fail_conversion(c, e.value_text);
  }
}

void Table::check_row(long row) const {
  // The sign is tested first, since a negative row cast to an unsigned type would turn into a huge
  // number.
  if (row < 0 || static_cast<std::size_t>(row) >= rows_)
    throw RastrEngineError(fmt::format("Строка {} вне таблицы {} ({} строк)", row, name_, rows_));
}

void Table::fail_conversion(const Column& column, const std::string& value_text) const {
  throw RastrEngineError(
      fmt::format("Значение «{}» не подходит полю {} таблицы {}: ожидается число", value_text, column.name(), name_));
}

// The copy shares the table's id and column ids but is constructed as a new object with its own
// object stamp, so a layout taken from the source is not meant to match it. Without rows, the
// columns are built empty from their definitions and the selection stays at its default, all rows.
std::unique_ptr<Table> Table::clone(bool with_rows) const {
  auto copy = std::make_unique<Table>(id_, name_);
  copy->description_ = description_;
  copy->set_key(key_);
  copy->template_name_ = template_name_;
  // The index can be copied as it is because the columns are copied in the same order.
  copy->by_name_ = by_name_;
  for (const auto& c : columns_) {
    if (with_rows) {
      copy->columns_.push_back(std::make_unique<Column>(*c));
    } else {
      copy->columns_.push_back(std::make_unique<Column>(c->id(), c->def(), 0));
    }
  }
  if (with_rows) {
    copy->rows_ = rows_;
    copy->selection_ = selection_;
  }
  return copy;
}

void Table::resize(std::size_t rows) {
  for (auto& c : columns_) c->resize(rows);
  // Only shrinking touches the selection. Rows added by growth belong to it when it means all
  // rows, but not when it is a fixed list.
  if (rows < rows_) selection_.on_truncate(rows);
  rows_ = rows;
}

// Expects one flag per row, nonzero meaning erase: the new row count is the number of zero flags,
// so 0,1,0 leaves two rows.
void Table::erase_flagged(const std::vector<char>& erase) {
  std::size_t kept = 0;
  for (const char e : erase) kept += e ? 0 : 1;
  for (auto& c : columns_) c->erase_flagged(erase);
  selection_.on_erase(erase);
  rows_ = kept;
}

// Expects one entry in `values` per target, each holding `rows` cells; neither is checked here.
// The entries are moved from and should not be read afterwards.
void Table::replace_rows(std::size_t rows, const std::vector<int>& targets, std::vector<Column>& values) {
  std::vector<char> given(columns_.size(), 0);
  for (std::size_t j = 0; j < targets.size(); ++j) {
    columns_[static_cast<std::size_t>(targets[j])]->take_values(std::move(values[j]));
    given[static_cast<std::size_t>(targets[j])] = 1;
  }
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    if (given[c]) continue;
    // Going through zero length discards the old cells; a single resize to `rows` would keep those
    // of the rows that remain.
    columns_[c]->resize(0);
    columns_[c]->resize(rows);
  }
  rows_ = rows;
  // A fixed list would refer to rows that have been replaced.
  selection_.select_all();
}

void Table::duplicate_row(std::size_t row) {
  for (auto& c : columns_) c->insert_copy(row, row + 1);
  // The copy lands directly below its source, so selected rows from row + 1 on move down and the
  // copy itself stays unselected: duplicating row 2 turns the selection 2,3 into 2,4.
  selection_.on_insert(row + 1);
  ++rows_;
}

}  // namespace velto::engine
