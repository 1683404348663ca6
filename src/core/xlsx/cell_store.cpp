/*
 * Keeps a sheet's cells in nested sorted vectors, searched by binary search, with a shortcut for
 * writing in ascending order. Cells refer to texts and formulas by index into separate lists that
 * only grow, so an index stays valid once handed out. Rows added with append_row may be out of
 * order; sort_rows must then run before any lookup or row_for_write, since those depend on the
 * order.
 */
#include "core/xlsx/cell_store.h"

#include <algorithm>
#include <string_view>

namespace velto::xlsx {
namespace {

// Of the cells sharing a formula, only the master carries a ref attribute with the range it
// covers.
bool is_shared_master(std::string_view attributes) {
  return attributes.find("t=\"shared\"") != std::string_view::npos &&
         attributes.find("ref=\"") != std::string_view::npos;
}

std::string_view shared_index(std::string_view attributes) {
  const auto at = attributes.find("si=\"");
  if (at == std::string_view::npos) return {};
  const auto end = attributes.find('"', at + 4);
  return attributes.substr(at + 4, end - at - 4);
}

}  // namespace

const CellStore::Row* CellStore::find_row(std::uint32_t row) const {
  // Repeated access to the last row, usual when filling a sheet downwards, skips the search.
  if (!rows_.empty() && rows_.back().index == row) return &rows_.back();
  const auto it = std::lower_bound(rows_.begin(), rows_.end(), row,
                                   [](const Row& r, std::uint32_t i) { return r.index < i; });
  return it != rows_.end() && it->index == row ? &*it : nullptr;
}

// The reference holds only until the next row is added, as both appending and inserting can move
// the rows.
CellStore::Row& CellStore::row_for_write(std::uint32_t row) {
  if (rows_.empty() || rows_.back().index < row) {
    // Rows written one after another are mostly as wide as the one before: one allocation each.
    const std::size_t width = rows_.empty() ? 0 : rows_.back().cells.size();
    Row& added = rows_.emplace_back();
    added.index = row;
    added.cells.reserve(width);
    return added;
  }
  if (rows_.back().index == row) return rows_.back();
  auto it = std::lower_bound(rows_.begin(), rows_.end(), row,
                             [](const Row& r, std::uint32_t i) { return r.index < i; });
  if (it != rows_.end() && it->index == row) return *it;
  // `it` is the first row with a larger number, so inserting in front of it keeps the order. Later
  // rows shift, which makes filling a sheet upwards slow.
  it = rows_.insert(it, Row{});
  it->index = row;
  return *it;
}

const CellStore::Cell* CellStore::find_cell(CellRef cell) const {
  const Row* row = find_row(cell.row);
  if (!row) return nullptr;
  const auto& cells = row->cells;
  const auto it = std::lower_bound(cells.begin(), cells.end(), cell.col,
                                   [](const Cell& c, std::uint32_t col) { return c.col < col; });
  return it != cells.end() && it->col == cell.col ? &*it : nullptr;
}

// Same scheme as row_for_write, one level down: append past the last column, otherwise search and
// insert in place. A new cell has kind empty, and its row is created if needed.
CellStore::Cell& CellStore::cell_for_write(CellRef cell) {
  auto& cells = row_for_write(cell.row).cells;
  if (cells.empty() || cells.back().col < cell.col) {
    cells.emplace_back().col = cell.col;
    return cells.back();
  }
  auto it = std::lower_bound(cells.begin(), cells.end(), cell.col,
                             [](const Cell& c, std::uint32_t col) { return c.col < col; });
  if (it != cells.end() && it->col == cell.col) return *it;
  it = cells.insert(it, Cell{});
  it->col = cell.col;
  return *it;
}

CellStore::Row& CellStore::append_row(Row row) { return rows_.emplace_back(std::move(row)); }

void CellStore::sort_rows() {
  // Rows already in order cost a single pass without moving anything.
  if (std::is_sorted(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.index < b.index; })) return;
  std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.index < b.index; });
}

std::uint32_t CellStore::add_text(std::string text) {
  texts_.push_back(std::move(text));
  return static_cast<std::uint32_t>(texts_.size() - 1);
}

std::uint32_t CellStore::add_formula(Formula formula) {
  formulas_.push_back(std::move(formula));
  return static_cast<std::uint32_t>(formulas_.size() - 1);
}

void CellStore::drop_formula(Cell& cell) {
  if (cell.formula == kNoFormula) return;
  const auto& attributes = formulas_[cell.formula].attributes;
  if (is_shared_master(attributes)) {
    // This view points into the master's attribute string. It stays valid through the loop because
    // only the cells' indexes change, not the formula list.
    const std::string_view si = shared_index(attributes);
    // Sharing cells depend on the master's text, so they lose their formulas with it: dropping a
    // master with si="0" clears each other shared cell with si="0".
    for (auto& row : rows_)
      for (auto& c : row.cells)
        if (c.formula != kNoFormula && &c != &cell && shared_index(formulas_[c.formula].attributes) == si &&
            formulas_[c.formula].attributes.find("t=\"shared\"") != std::string::npos)
          c.formula = kNoFormula;
  }
  cell.formula = kNoFormula;
}

// Walks back from the end past rows without cells, which may exist just for their height or style.
std::uint32_t CellStore::max_row() const {
  for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
    if (!it->cells.empty()) return it->index;
  return 0;
}

std::uint32_t CellStore::max_col() const {
  std::uint32_t col = 0;
  // Cells are sorted by column, so the last one of each row is enough.
  for (const auto& row : rows_)
    if (!row.cells.empty()) col = std::max(col, row.cells.back().col);
  return col;
}

}  // namespace velto::xlsx
