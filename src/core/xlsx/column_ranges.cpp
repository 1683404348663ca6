/*
 * Keeps runs in a map by first column, so a lookup is upper_bound and one step back. Changes first
 * cut runs at the borders they touch, then work on whole runs, which keeps them disjoint.
 */
#include "core/xlsx/column_ranges.h"

#include <iterator>

namespace velto::xlsx {

const ColumnFormat* ColumnRanges::find(std::uint32_t col) const {
  auto it = runs_.upper_bound(col);
  if (it == runs_.begin()) return nullptr;
  --it;
  return col <= it->second.last ? &it->second.format : nullptr;
}

void ColumnRanges::split_before(std::uint32_t col) {
  auto it = runs_.upper_bound(col);
  if (it == runs_.begin()) return;
  --it;
  if (it->first == col || it->second.last < col) return;
  Run tail{it->second.last, it->second.format};
  it->second.last = col - 1;
  runs_.emplace(col, std::move(tail));
}

void ColumnRanges::assign(std::uint32_t first, std::uint32_t last, const ColumnFormat& format) {
  if (last < first) return;
  split_before(first);
  // With 1..10 stored, assigning 3..5 cuts at 3 and 6 and leaves 1..2 and 6..10. The guard keeps
  // last + 1 from wrapping to 0.
  if (last != UINT32_MAX) split_before(last + 1);
  runs_.erase(runs_.lower_bound(first), last == UINT32_MAX ? runs_.end() : runs_.upper_bound(last));
  runs_.emplace(first, Run{last, format});
}

ColumnFormat& ColumnRanges::edit(std::uint32_t col) {
  if (!find(col)) return runs_.emplace(col, Run{col, {}}).first->second.format;
  // Two cuts leave a run of exactly this column, so the change reaches no neighbour.
  split_before(col);
  split_before(col + 1);
  return runs_.at(col).format;
}

void ColumnRanges::for_each_run(
    const std::function<void(std::uint32_t, std::uint32_t, const ColumnFormat&)>& fn) const {
  for (auto it = runs_.begin(); it != runs_.end();) {
    const std::uint32_t first = it->first;
    std::uint32_t last = it->second.last;
    auto next = std::next(it);
    while (next != runs_.end() && next->first == last + 1 && next->second.format == it->second.format) {
      last = next->second.last;
      ++next;
    }
    fn(first, last, it->second.format);
    it = next;
  }
}

}  // namespace velto::xlsx
