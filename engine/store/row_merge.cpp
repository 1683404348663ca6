#include "engine/store/row_merge.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "engine/api/rastr_engine_error.h"
#include "engine/store/cell_convert.h"
#include "engine/store/key_index.h"
#include "engine/store/table_stamps.h"

namespace velto::engine {
namespace {

const char* mode_name(LoadMode mode) {
  switch (mode) {
    case LoadMode::Join: return "присоединить";
    case LoadMode::Load: return "загрузить";
    case LoadMode::Update: return "обновить";
    case LoadMode::Merge: return "объединить";
  }
  return "?";
}

// Positions of the key fields among the incoming columns.
std::vector<int> key_positions(const Table& table, const IncomingRows& in) {
  std::vector<int> positions;
  for (const auto& field : table.key_fields()) {
    const int column = table.find(field);
    const auto it = std::find(in.targets.begin(), in.targets.end(), column);
    positions.push_back(column < 0 || it == in.targets.end() ? -1 : static_cast<int>(it - in.targets.begin()));
  }
  return positions;
}

// The key indexes of the tables updated last, by the stamps of their key columns: restoring a
// model's states updates the same tables by key again and again, their keys unchanged.
class KeyIndexCache {
 public:
  std::shared_ptr<const KeyIndex> find(const TableStamps& stamps) const {
    for (const auto& entry : entries_)
      if (entry.index && entry.stamps == stamps) return entry.index;
    return nullptr;
  }
  void keep(TableStamps stamps, std::shared_ptr<const KeyIndex> index) {
    for (auto& entry : entries_)
      if (entry.index == index) entry.index = nullptr;
    auto& entry = entries_[next_++ % entries_.size()];
    entry.stamps = std::move(stamps);
    entry.index = std::move(index);
  }

 private:
  struct Entry {
    TableStamps stamps;
    std::shared_ptr<const KeyIndex> index;
  };
  std::array<Entry, 4> entries_;
  std::size_t next_ = 0;
};

// Whether incoming row `r` has the key of table row `row`, compared as KeyIndex compares keys
// (numbers as reals, -0 as 0; a NaN matches nothing here and is left to the index).
bool same_key(const Table& table, const std::vector<int>& key_columns, std::size_t row, const IncomingRows& in,
              const std::vector<int>& positions, std::size_t r) {
  for (std::size_t k = 0; k < key_columns.size(); ++k) {
    const Column& mine = table.column(key_columns[k]);
    const Column& theirs = in.values[static_cast<std::size_t>(positions[k])];
    switch (mine.storage()) {
      case Storage::Int:
        if (mine.ints()[row] != theirs.ints()[r]) return false;
        break;
      case Storage::Real:
        if (!(mine.reals()[row] == theirs.reals()[r])) return false;
        break;
      case Storage::Text:
        if (mine.texts()[row] != theirs.texts()[r]) return false;
        break;
    }
  }
  return true;
}

// The table's key fields as its column numbers.
std::vector<int> key_columns_of(const Table& table) {
  std::vector<int> columns;
  for (const auto& field : table.key_fields()) columns.push_back(table.find(field));
  return columns;
}

// Whether every incoming row has the key of the table row of its own number (as same_key tells), column
// by column.
bool keys_in_table_order(const Table& table, const std::vector<int>& key_columns, const IncomingRows& in,
                         const std::vector<int>& positions) {
  if (in.rows > table.rows()) return false;
  const auto all_equal = [&](const auto& mine, const auto& theirs) {
    for (std::size_t r = 0; r < in.rows; ++r)
      if (!(mine[r] == theirs[r])) return false;
    return true;
  };
  for (std::size_t k = 0; k < key_columns.size(); ++k) {
    const Column& mine = table.column(key_columns[k]);
    const Column& theirs = in.values[static_cast<std::size_t>(positions[k])];
    bool equal = false;
    switch (mine.storage()) {
      case Storage::Int: equal = all_equal(mine.ints(), theirs.ints()); break;
      case Storage::Real: equal = all_equal(mine.reals(), theirs.reals()); break;
      case Storage::Text: equal = all_equal(mine.texts(), theirs.texts()); break;
    }
    if (!equal) return false;
  }
  return true;
}

// Update: rows by key; a cell already holding the incoming value is left unwritten, so that its
// column keeps its stamp. A table whose keys are unique and whose rows come in its own order (a
// restore of saved rows) is matched row by row, without a key string per row.
long update_rows(Table& table, const IncomingRows& in, const std::vector<int>& key_columns,
                 const std::vector<int>& positions) {
  thread_local KeyIndexCache cache;
  auto index = cache.find(TableStamps(table, key_columns));
  if (!index) index = std::make_shared<const KeyIndex>(table, key_columns);
  if (index->unique() && keys_in_table_order(table, key_columns, in, positions)) {
    // Every row in the table's own order (a restore of saved rows): written column by column.
    for (std::size_t j = 0; j < in.targets.size(); ++j)
      table.column(in.targets[j]).copy_differing_cells(in.values[j], in.rows);
    cache.keep(TableStamps(table, key_columns), std::move(index));
    return static_cast<long>(in.rows);
  }
  long written = 0;
  for (std::size_t r = 0; r < in.rows; ++r) {
    std::optional<std::size_t> existing;
    if (index->unique() && r < table.rows() && same_key(table, key_columns, r, in, positions, r)) {
      existing = r;
    } else {
      std::string key;
      for (const int p : positions) append_key_cell(key, in.values[static_cast<std::size_t>(p)], r);
      existing = index->find(key);
    }
    if (!existing) continue;
    for (std::size_t j = 0; j < in.targets.size(); ++j) {
      Column& column = table.column(in.targets[j]);
      if (!column.same_cell(*existing, in.values[j], r)) column.copy_cell_from(in.values[j], r, *existing);
    }
    ++written;
  }
  // Key cells written are equal as keys (-0 over 0 at most), so the index still holds.
  cache.keep(TableStamps(table, key_columns), std::move(index));
  return written;
}

void append_row(Table& table, const IncomingRows& in, std::size_t from) {
  const std::size_t row = table.rows();
  table.resize(row + 1);
  for (std::size_t j = 0; j < in.targets.size(); ++j) table.column(in.targets[j]).copy_cell_from(in.values[j], from, row);
}

}  // namespace

IncomingRows incoming_from_rows(const Table& table, const std::vector<int>& targets, const Rows& rows) {
  IncomingRows in;
  in.targets = targets;
  in.rows = rows.size();
  for (const int t : targets) in.values.emplace_back(0, table.column(t).def(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() != targets.size())
      throw RastrEngineError(fmt::format("Таблица {}: в строке {} массива {} значений, ожидалось {}", table.name(), r,
                                         rows[r].size(), targets.size()));
    for (std::size_t j = 0; j < targets.size(); ++j) {
      try {
        in.values[j].set(r, rows[r][j]);
      } catch (const CellConversionError& e) {
        throw RastrEngineError(fmt::format("Значение «{}» не подходит полю {} таблицы {} (строка {} массива)",
                                           e.value_text, in.values[j].name(), table.name(), r));
      }
    }
  }
  return in;
}

void check_merge(const Table& table, LoadMode mode, const IncomingRows& in) {
  if (mode == LoadMode::Load || in.rows == 0) return;
  if (table.key_fields().empty()) {
    if (mode == LoadMode::Join) return;
    throw RastrEngineError(fmt::format("Таблица {} не имеет ключа: режим «{}» для неё недоступен", table.name(),
                                       mode_name(mode)));
  }
  const auto positions = key_positions(table, in);
  for (std::size_t k = 0; k < positions.size(); ++k)
    if (positions[k] < 0)
      throw RastrEngineError(fmt::format("Таблица {}: для режима «{}» нужно ключевое поле {} (ключ {})", table.name(),
                                         mode_name(mode), table.key_fields()[k], table.key()));
}

long update_by_key(Table& table, const IncomingRows& in) {
  check_merge(table, LoadMode::Update, in);
  if (in.rows == 0) return 0;
  return update_rows(table, in, key_columns_of(table), key_positions(table, in));
}

long merge_rows(Table& table, LoadMode mode, IncomingRows&& in) {
  if (mode == LoadMode::Update) return update_by_key(table, in);
  check_merge(table, mode, in);
  if (mode == LoadMode::Load) {
    table.replace_rows(in.rows, in.targets, in.values);
    return static_cast<long>(in.rows);
  }
  if (in.rows == 0) return 0;
  if (table.key_fields().empty()) {  // Join on a keyless table: append
    for (std::size_t r = 0; r < in.rows; ++r) append_row(table, in, r);
    return static_cast<long>(in.rows);
  }

  const auto positions = key_positions(table, in);
  KeyIndex index(table, key_columns_of(table));

  long written = 0;
  for (std::size_t r = 0; r < in.rows; ++r) {
    std::string key;
    for (const int p : positions) append_key_cell(key, in.values[static_cast<std::size_t>(p)], r);
    if (const auto existing = index.find(key)) {
      if (mode == LoadMode::Join) continue;
      for (std::size_t j = 0; j < in.targets.size(); ++j)
        table.column(in.targets[j]).copy_cell_from(in.values[j], r, *existing);
      ++written;
    } else if (mode != LoadMode::Update) {
      append_row(table, in, r);
      index.add(std::move(key), table.rows() - 1);
      ++written;
    }
  }
  return written;
}

}  // namespace velto::engine
