/*
 * Builds a table from rows whose titles may differ. start_row has to come before the first set,
 * because values go into the last row; build consumes the object and pads short rows to the full
 * title count.
 */
#include "domain/tkz/equipment/joined_table.h"

#include <utility>

namespace velto::tkz {

void JoinedTable::start_row() {
  rows_.emplace_back();
  rows_.back().reserve(titles_.size());
  step_ = 0;
}

void JoinedTable::set(std::string_view title, Value value) {
  const std::size_t column = column_of(title);
  Row& row = rows_.back();
  if (row.size() <= column) row.resize(column + 1);
  row[column] = std::move(value);
}

void JoinedTable::set_all(const RowMapping& mapping) {
  for (const auto& [title, value] : mapping) set(title, value);
}

DataTable JoinedTable::build() && {
  for (Row& row : rows_) row.resize(titles_.size());
  std::vector<ColumnKey> keys(titles_.begin(), titles_.end());
  return DataTable::from_rows(std::move(keys), rows_);
}

std::size_t JoinedTable::column_of(std::string_view title) {
  std::size_t column = 0;
  // The n-th set of a row usually carries the title of the n-th set before it, so one string
  // compare replaces a hash lookup. A miss rewrites this slot for the next row.
  if (step_ < layout_.size() && titles_[layout_[step_]] == title) {
    column = layout_[step_];
  } else if (const auto found = columns_.find(title); found != columns_.end()) {
    column = found->second;
  } else {
    column = titles_.size();
    titles_.emplace_back(title);
    columns_.emplace(titles_.back(), column);
  }
  if (step_ < layout_.size())
    layout_[step_] = column;
  else
    layout_.push_back(column);
  ++step_;
  return column;
}

}  // namespace velto::tkz
