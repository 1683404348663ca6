#pragma once
// Joins of two tables on key columns.
//
// Keys match when their values are equal under the order of cell values (an Int 1 matches a
// Float 1.0); a null key matches nothing. Each left row meets every matching right row, in right
// order (one-to-many gives several rows). Columns: the left columns, then the right ones; a key
// column of the same name on both sides appears once. Other columns whose names clash get the
// suffixes (appended to the outermost heading part). The result has fresh labels 0..n-1.

#include <string>
#include <vector>

#include "core/table/data_table.h"

namespace velto {

enum class JoinKind {
  Left,   // every left row in left order; unmatched ones with nulls in the right columns
  Right,  // every right row in right order; unmatched ones with nulls in the left columns
  Inner,  // only matched rows, in left order
};

struct JoinSpec {
  std::vector<ColumnKey> left_on;
  std::vector<ColumnKey> right_on;  // empty: the same names as left_on
  JoinKind kind = JoinKind::Left;
  std::string left_suffix = "_x";
  std::string right_suffix = "_y";
};

DataTable join_tables(const DataTable& left, const DataTable& right, const JoinSpec& spec);

inline DataTable left_join(const DataTable& left, const DataTable& right, const std::vector<ColumnKey>& on) {
  return join_tables(left, right, JoinSpec{on, {}, JoinKind::Left});
}
inline DataTable right_join(const DataTable& left, const DataTable& right, const std::vector<ColumnKey>& on) {
  return join_tables(left, right, JoinSpec{on, {}, JoinKind::Right});
}

}  // namespace velto
