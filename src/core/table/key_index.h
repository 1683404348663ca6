#pragma once
// Hash index of key tuples read from rows of key columns: each distinct tuple gets a group number
// in order of first appearance. Joins look rows of one table up in an index of the other.

#include <cstddef>
#include <vector>

#include "core/table/column.h"

namespace velto {

using KeyColumns = std::vector<const Column*>;

class KeyIndex {
 public:
  explicit KeyIndex(KeyColumns keys, std::size_t expected_groups = 0);

  // Group of the tuple in `row` of the indexed columns; a new group when unseen.
  std::size_t insert(std::size_t row);
  // Group of the tuple in `row` of other columns laid out like the keys; kNoRow when unseen.
  std::size_t find(const KeyColumns& probe, std::size_t row) const;

  std::size_t group_count() const { return group_rows_.size(); }
  // The row that opened the group.
  std::size_t first_row(std::size_t group) const { return group_rows_[group]; }

 private:
  void grow();

  KeyColumns keys_;
  std::vector<std::size_t> slots_;  // group numbers, kNoRow where empty
  std::vector<std::size_t> group_rows_;
  std::vector<std::size_t> group_hashes_;
};

// Hash of the tuple in `row` of the columns.
std::size_t hash_key(const KeyColumns& columns, std::size_t row);
// True when a cell of the tuple in `row` is null.
bool key_has_null(const KeyColumns& columns, std::size_t row);

}  // namespace velto
