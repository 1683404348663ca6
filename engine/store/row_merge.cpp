#include "engine/store/row_merge.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/api/rastr_engine_error.h"
#include "engine/store/cell_convert.h"
#include "engine/store/key_index.h"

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

long merge_rows(Table& table, LoadMode mode, IncomingRows&& in) {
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

  std::vector<int> table_keys;
  for (const auto& field : table.key_fields()) table_keys.push_back(table.find(field));
  const auto positions = key_positions(table, in);
  KeyIndex index(table, table_keys);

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
