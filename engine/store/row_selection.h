#pragma once
// The selection of a table as stored state: either "all rows" (the empty selection) or a sorted
// set of row indices fixed when the selection was set.

#include <cstdint>
#include <vector>

namespace velto::engine {

class RowSelection {
 public:
  bool is_all() const { return all_; }
  void select_all();
  // `rows` sorted ascending, without repeats.
  void assign(std::vector<std::uint32_t> rows);

  std::size_t count(std::size_t table_rows) const { return all_ ? table_rows : rows_.size(); }
  // The selected rows in ascending order.
  std::vector<std::uint32_t> rows(std::size_t table_rows) const;
  // Next selected row after `previous` (-1 starts at the top); -1 at the end.
  long next_after(long previous, std::size_t table_rows) const;

  // Row changes of the table, kept in step.
  void on_erase(const std::vector<char>& erased);
  void on_insert(std::size_t at);
  void on_truncate(std::size_t rows);

 private:
  bool all_ = true;
  std::vector<std::uint32_t> rows_;
};

}  // namespace velto::engine
