/*
 * Holds a selection as a flag for all rows or as an ascending list of row indices, and keeps that
 * list valid while the table's rows are erased, inserted or cut off. While the flag is set the
 * list is ignored, so those row changes return at once. The binary searches here rely on the list
 * staying sorted.
 */
#include "engine/store/row_selection.h"

#include <algorithm>
#include <numeric>

namespace velto::engine {

void RowSelection::select_all() {
  all_ = true;
  rows_.clear();
}

void RowSelection::assign(std::vector<std::uint32_t> rows) {
  all_ = false;
  rows_ = std::move(rows);
}

std::vector<std::uint32_t> RowSelection::rows(std::size_t table_rows) const {
  if (!all_) return rows_;
  std::vector<std::uint32_t> out(table_rows);
  std::iota(out.begin(), out.end(), 0u);
  return out;
}

long RowSelection::next_after(long previous, std::size_t table_rows) const {
  // Anything below -1 also starts at row 0.
  const long from = previous < -1 ? 0 : previous + 1;
  if (all_) return from < static_cast<long>(table_rows) ? from : -1;
  const auto it = std::lower_bound(rows_.begin(), rows_.end(), static_cast<std::uint32_t>(std::max(from, 0L)));
  return it == rows_.end() ? -1 : static_cast<long>(*it);
}

void RowSelection::on_erase(const std::vector<char>& erased) {
  if (all_) return;
  // New index of each surviving row = old index minus the erased rows before it.
  std::vector<std::uint32_t> shift(erased.size() + 1, 0);
  // For flags 0,1,0,1,0 the shifts are 0,0,1,1,2,2, so selected row 4 becomes 2 and row 3 is
  // dropped.
  for (std::size_t i = 0; i < erased.size(); ++i) shift[i + 1] = shift[i] + (erased[i] ? 1 : 0);
  std::vector<std::uint32_t> kept;
  kept.reserve(rows_.size());
  for (const std::uint32_t r : rows_)
    if (r < erased.size() && !erased[r]) kept.push_back(r - shift[r]);
  rows_ = std::move(kept);
}

void RowSelection::on_insert(std::size_t at) {
  if (all_) return;
  for (std::uint32_t& r : rows_)
    if (r >= at) ++r;
}

void RowSelection::on_truncate(std::size_t rows) {
  if (all_) return;
  rows_.erase(std::lower_bound(rows_.begin(), rows_.end(), static_cast<std::uint32_t>(rows)), rows_.end());
}

}  // namespace velto::engine
