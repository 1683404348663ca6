/*
 * Encodes cells as bytes in one string and maps each such key to a row number. A lookup must build
 * its key with the same append functions and in the same column order as the index. The index
 * keeps row numbers, not a link to the table, so it does not follow later changes to the rows.
 */
#include "engine/store/key_index.h"

#include <cstring>

namespace velto::engine {

void append_key_number(std::string& key, double value) {
  if (value == 0) value = 0;  // -0 and 0 are one key
  char bytes[1 + sizeof(double)];
  bytes[0] = 'n';
  std::memcpy(bytes + 1, &value, sizeof(double));
  key.append(bytes, sizeof bytes);
}

// The length before the text keeps neighbouring cells apart: "a", "bc" and "ab", "c" would
// otherwise give one key.
void append_key_text(std::string& key, std::string_view value) {
  const auto length = static_cast<std::uint32_t>(value.size());
  char bytes[1 + sizeof length];
  bytes[0] = 't';
  std::memcpy(bytes + 1, &length, sizeof length);
  key.append(bytes, sizeof bytes);
  key.append(value);
}

void append_key_cell(std::string& key, const Column& column, std::size_t row) {
  switch (column.storage()) {
    // Integers are encoded as doubles, so 5 in an integer column matches 5.0 in a real one.
    case Storage::Int: append_key_number(key, static_cast<double>(column.ints()[row])); return;
    case Storage::Real: append_key_number(key, column.reals()[row]); return;
    case Storage::Text: append_key_text(key, column.texts()[row]); return;
  }
}

std::string row_key(const Table& table, const std::vector<int>& columns, std::size_t row) {
  std::string key;
  for (const int c : columns) append_key_cell(key, table.column(c), row);
  return key;
}

KeyIndex::KeyIndex(const Table& table, const std::vector<int>& columns) {
  rows_.reserve(table.rows());
  // emplace leaves an existing entry alone, so a repeated key keeps its lowest row and only clears
  // unique_.
  for (std::size_t r = 0; r < table.rows(); ++r)
    if (!rows_.emplace(row_key(table, columns, r), r).second) unique_ = false;
}

std::optional<std::size_t> KeyIndex::find(const std::string& key) const {
  const auto it = rows_.find(key);
  if (it == rows_.end()) return std::nullopt;
  return it->second;
}

void KeyIndex::add(std::string key, std::size_t row) {
  if (!rows_.emplace(std::move(key), row).second) unique_ = false;
}

}  // namespace velto::engine
