/*
 * Finds merged blocks through an index ordered by first row. The index stores positions in the
 * block list, so the list, index and tallest height must change together.
 */
#include "core/xlsx/merged_cells.h"

#include <algorithm>

namespace velto::xlsx {

const CellRangeRef* MergedCells::overlapping(const CellRangeRef& block) const {
  if (blocks_.empty()) return nullptr;
  // With a tallest block of 3 rows and a query from row 10, the walk starts at row 8, since a
  // block from row 7 ends by row 9.
  const std::uint32_t from = block.first.row > max_height_ ? block.first.row - max_height_ + 1 : 1;
  for (auto it = by_first_row_.lower_bound(from); it != by_first_row_.end() && it->first <= block.last.row; ++it)
    if (blocks_[it->second].intersects(block)) return &blocks_[it->second];
  return nullptr;
}

const CellRangeRef* MergedCells::containing(CellRef cell) const { return overlapping(CellRangeRef{cell, cell}); }

void MergedCells::add(const CellRangeRef& block) {
  by_first_row_.emplace(block.first.row, blocks_.size());
  blocks_.push_back(block);
  max_height_ = std::max(max_height_, block.rows());
}

void MergedCells::remove(const CellRangeRef& block) {
  if (std::erase(blocks_, block) == 0) return;
  // Erasing shifts later positions, so the index is rebuilt.
  by_first_row_.clear();
  max_height_ = 0;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    by_first_row_.emplace(blocks_[i].first.row, i);
    max_height_ = std::max(max_height_, blocks_[i].rows());
  }
}

}  // namespace velto::xlsx
