#pragma once
// Rows of a table by the values of some of its columns (its key fields, or a referenced column).
// Numbers are compared as reals whatever their storage, texts exactly. The first row with a
// key wins: keys are not forced to be unique, since a duplicated row keeps its key until re-keyed.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/store/table.h"

namespace velto::engine {

// Appends the encoded value of one cell to a key.
void append_key_cell(std::string& key, const Column& column, std::size_t row);
void append_key_number(std::string& key, double value);
void append_key_text(std::string& key, std::string_view value);

class KeyIndex {
 public:
  KeyIndex() = default;
  KeyIndex(const Table& table, const std::vector<int>& columns);

  std::optional<std::size_t> find(const std::string& key) const;
  // Records a row unless the key is known already.
  void add(std::string key, std::size_t row);
  // Whether no two indexed rows share a key: then a row whose key cells equal those of a row is it.
  bool unique() const { return unique_; }

 private:
  std::unordered_map<std::string, std::size_t> rows_;
  bool unique_ = true;
};

// The encoded key of a row over the given columns.
std::string row_key(const Table& table, const std::vector<int>& columns, std::size_t row);

}  // namespace velto::engine
