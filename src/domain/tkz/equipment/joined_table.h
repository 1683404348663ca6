#pragma once
// The table of joined rows built row by row without a mapping per row: a value set under a title the row
// already has replaces it, a new title becomes a column at the end. Columns come in the order first met;
// a row lacking a column leaves it empty.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/table/data_table.h"
#include "infrastructure/table_DB/meta/row_mapping.h"

namespace velto::tkz {

class JoinedTable {
 public:
  void start_row();
  void set(std::string_view title, Value value);
  void set_all(const RowMapping& mapping);

  bool empty() const { return rows_.empty(); }
  DataTable build() &&;

 private:
  struct TitleHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view title) const { return std::hash<std::string_view>{}(title); }
  };

  std::size_t column_of(std::string_view title);

  std::vector<std::string> titles_;
  std::unordered_map<std::string, std::size_t, TitleHash, std::equal_to<>> columns_;
  Rows rows_;
  // The columns the row before set in turn: rows share one layout, so a title is first looked for there.
  std::vector<std::size_t> layout_;
  std::size_t step_ = 0;
};

}  // namespace velto::tkz
