#pragma once
// The merged blocks of a sheet with an index by first row, so that checking a new block for overlap
// and asking whether a cell is covered stay fast on sheets with many merges.

#include <cstdint>
#include <map>
#include <vector>

#include "core/xlsx/cell_ref.h"

namespace velto::xlsx {

class MergedCells {
 public:
  const std::vector<CellRangeRef>& blocks() const { return blocks_; }
  bool empty() const { return blocks_.empty(); }
  // The first block that overlaps `block`, or null.
  const CellRangeRef* overlapping(const CellRangeRef& block) const;
  // The block that holds `cell`, or null.
  const CellRangeRef* containing(CellRef cell) const;
  void add(const CellRangeRef& block);
  void remove(const CellRangeRef& block);

 private:
  std::vector<CellRangeRef> blocks_;
  std::multimap<std::uint32_t, std::size_t> by_first_row_;
  std::uint32_t max_height_ = 0;
};

}  // namespace velto::xlsx
