/*
 * Turns node and branch tables into index arrays in stages: numbers become indices, branches give
 * neighbour lists, these give the rows of Y, and the rows of Y give the Jacobian's columns and
 * block positions. The later stages read the finished rows of Y, so they cannot be moved ahead of
 * them. A later network is compared with the stored numbers to tell whether the arrays still apply
 * to it.
 */
#include "engine/regime/network_structure.h"

#include <fmt/format.h>

#include <algorithm>

namespace velto::engine {

Outcome NetworkStructure::build(const Network& network) {
  // Cleared first, so that a build that fails midway leaves matches answering false over
  // half-filled arrays.
  built_ = false;
  const int n = static_cast<int>(network.nodes.size());
  node_numbers_.resize(n);
  index_of_.clear();
  index_of_.reserve(n * 2);
  for (int i = 0; i < n; ++i) {
    const auto number = network.nodes[i].number;
    node_numbers_[i] = number;
    if (!index_of_.emplace(number, i).second) {
      return Outcome::failure(fmt::format("узел {} задан более одного раза", number));
    }
  }

  const auto& source = network.branches;
  branches_.assign(source.size(), {});
  branch_ends_.resize(source.size() * 2);
  std::vector<std::vector<int>> neighbours(n);
  for (std::size_t b = 0; b < source.size(); ++b) {
    const auto& br = source[b];
    branch_ends_[2 * b] = br.from;
    branch_ends_[2 * b + 1] = br.to;
    const int f = node_index(br.from);
    const int t = node_index(br.to);
    if (f < 0 || t < 0) {
      return Outcome::failure(fmt::format("ветвь {}-{}-{}: нет узла {}", br.from, br.to, br.parallel, f < 0 ? br.from : br.to));
    }
    if (f == t) {
      return Outcome::failure(fmt::format("ветвь {}-{}-{}: начало и конец в одном узле", br.from, br.to, br.parallel));
    }
    branches_[b].from = f;
    branches_[b].to = t;
    neighbours[f].push_back(t);
    neighbours[t].push_back(f);
  }

  // Counts are written one place ahead so that the running sum turns them into starts: nodes with
  // 1, 2 and 1 branches give 0, 1, 3, 4.
  node_branch_starts_.assign(n + 1, 0);
  for (const auto& slots : branches_) {
    ++node_branch_starts_[slots.from + 1];
    ++node_branch_starts_[slots.to + 1];
  }
  for (int i = 0; i < n; ++i) node_branch_starts_[i + 1] += node_branch_starts_[i];
  node_branches_.resize(2 * branches_.size());
  {
    // Write cursors, one per node; the ascending pass over b leaves each node's list ascending.
    std::vector<int> next(node_branch_starts_.begin(), node_branch_starts_.end() - 1);
    for (std::size_t b = 0; b < branches_.size(); ++b) {
      node_branches_[next[branches_[b].from]++] = static_cast<int>(b);
      node_branches_[next[branches_[b].to]++] = static_cast<int>(b);
    }
  }

  y_row_starts_.assign(n + 1, 0);
  y_columns_.clear();
  y_diagonal_.assign(n, -1);
  for (int i = 0; i < n; ++i) {
    auto& row = neighbours[i];
    // The node itself is added so that even an isolated one has a diagonal entry. Sorting serves
    // the binary search in find_entry, and unique folds parallel branches into one entry.
    row.push_back(i);
    std::sort(row.begin(), row.end());
    row.erase(std::unique(row.begin(), row.end()), row.end());
    y_row_starts_[i] = static_cast<int>(y_columns_.size());
    for (int j : row) {
      if (j == i) y_diagonal_[i] = static_cast<int>(y_columns_.size());
      y_columns_.push_back(j);
    }
  }
  y_row_starts_[n] = static_cast<int>(y_columns_.size());

  for (auto& slots : branches_) {
    slots.ff = y_diagonal_[slots.from];
    slots.tt = y_diagonal_[slots.to];
    slots.ft = find_entry(slots.from, slots.to);
    slots.tf = find_entry(slots.to, slots.from);
  }

  // Jacobian columns 2j and 2j+1 hold rows 2i, 2i+1 for every i adjacent to j (Y row j, by symmetry).
  const int nz = y_size();
  j_column_starts_.assign(2 * n + 1, 0);
  j_rows_.resize(4 * static_cast<std::size_t>(nz));
  for (int j = 0; j < n; ++j) {
    const int start = y_row_starts_[j];
    const int len = y_row_starts_[j + 1] - start;
    // Each Y entry gives four values, so row j of len entries fills two columns of 2·len: start 3
    // and len 2 put them at 12 and 16, and the next node's at 20.
    j_column_starts_[2 * j] = 4 * start;
    j_column_starts_[2 * j + 1] = 4 * start + 2 * len;
    for (int r = 0; r < len; ++r) {
      const int i = y_columns_[start + r];
      for (int s = 0; s < 2; ++s) {
        j_rows_[4 * start + 2 * r + s] = 2 * i + s;
        j_rows_[4 * start + 2 * len + 2 * r + s] = 2 * i + s;
      }
    }
  }
  j_column_starts_[2 * n] = 4 * nz;

  theta_slot_.resize(nz);
  v_slot_.resize(nz);
  for (int i = 0; i < n; ++i) {
    for (int k = y_row_starts_[i]; k < y_row_starts_[i + 1]; ++k) {
      const int j = y_columns_[k];
      const int start = y_row_starts_[j];
      const int len = y_row_starts_[j + 1] - start;
      // The block of (i, j) lies in the columns of j, hence the position of i in row j is needed;
      // start 3, len 2 and rank 1 give slots 14 and 18.
      const int rank = find_entry(j, i) - start;
      theta_slot_[k] = 4 * start + 2 * rank;
      v_slot_[k] = 4 * start + 2 * len + 2 * rank;
    }
  }
  built_ = true;
  return Outcome::success();
}

bool NetworkStructure::matches(const Network& network) const {
  if (!built_ || network.nodes.size() != node_numbers_.size() ||
      network.branches.size() * 2 != branch_ends_.size())
    return false;
  for (std::size_t i = 0; i < node_numbers_.size(); ++i)
    if (network.nodes[i].number != node_numbers_[i]) return false;
  for (std::size_t b = 0; b < network.branches.size(); ++b)
    if (network.branches[b].from != branch_ends_[2 * b] || network.branches[b].to != branch_ends_[2 * b + 1])
      return false;
  return true;
}

int NetworkStructure::node_index(std::int64_t number) const {
  const auto it = index_of_.find(number);
  return it == index_of_.end() ? -1 : it->second;
}

// Returns a position in the whole of y_columns_, not within the row; the row must already be
// sorted.
int NetworkStructure::find_entry(int row, int column) const {
  const auto first = y_columns_.begin() + y_row_starts_[row];
  const auto last = y_columns_.begin() + y_row_starts_[row + 1];
  const auto it = std::lower_bound(first, last, column);
  return it != last && *it == column ? static_cast<int>(it - y_columns_.begin()) : -1;
}

}  // namespace velto::engine
