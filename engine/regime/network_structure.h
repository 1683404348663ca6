#pragma once
// The structure of a network that stays fixed while only states and values change: node numbering,
// branch ends, the sparsity pattern of the nodal admittance matrix Y and of the Newton–Raphson
// Jacobian built on it. Every branch of the description enters the pattern whatever its state, so a
// branch switched off or on keeps the pattern (its entries become numeric zeros) and the symbolic
// analysis of the Jacobian can be reused.
//
// Y is kept in compressed rows over node indices, with every diagonal entry present. Its pattern is
// structurally symmetric. The Jacobian has two unknowns per node, interleaved: column 2j is θ_j and
// column 2j+1 is V_j (as the relative change ΔV_j/V_j); row 2i is the active and row 2i+1 the reactive
// mismatch of node i. Each Y entry (i, j) thus owns a 2×2 block of the Jacobian.

#include "engine/calc/outcome.h"
#include "engine/regime/network.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velto::engine {

// A branch's node indices and the positions of its four admittance entries in Y's value array.
struct BranchSlots {
  int from = -1;
  int to = -1;
  int ff = -1;
  int ft = -1;
  int tf = -1;
  int tt = -1;
};

class NetworkStructure {
 public:
  // Builds the structure of `network`. Fails when node numbers
  // repeat, a branch names a missing node or has both ends on one node.
  Outcome build(const Network& network);
  // True when `network` has the same nodes and branch ends, in the same order, as the built structure.
  bool matches(const Network& network) const;
  bool built() const { return built_; }

  int node_count() const { return static_cast<int>(node_numbers_.size()); }
  // Index of a node number, or -1.
  int node_index(std::int64_t number) const;
  // The number of the node at an index; none for -1.
  std::optional<std::int64_t> node_number(int index) const {
    if (index < 0 || index >= node_count()) return std::nullopt;
    return node_numbers_[static_cast<std::size_t>(index)];
  }
  const std::vector<BranchSlots>& branches() const { return branches_; }
  // The branches at each node, in ascending order: node i's are node_branches()[starts[i] .. starts[i+1]).
  const std::vector<int>& node_branch_starts() const { return node_branch_starts_; }
  const std::vector<int>& node_branches() const { return node_branches_; }

  // Y in compressed rows.
  const std::vector<int>& y_row_starts() const { return y_row_starts_; }
  const std::vector<int>& y_columns() const { return y_columns_; }
  const std::vector<int>& y_diagonal() const { return y_diagonal_; }
  int y_size() const { return static_cast<int>(y_columns_.size()); }

  // The Jacobian in compressed columns, and for each Y entry k = (i, j) the value positions of its
  // block: theta_slot(k) holds ∂P_i/∂θ_j and +1 holds ∂Q_i/∂θ_j; v_slot(k) holds V_j·∂P_i/∂V_j and +1
  // holds V_j·∂Q_i/∂V_j.
  const std::vector<int>& j_column_starts() const { return j_column_starts_; }
  const std::vector<int>& j_rows() const { return j_rows_; }
  int theta_slot(int k) const { return theta_slot_[k]; }
  int v_slot(int k) const { return v_slot_[k]; }
  int j_size() const { return static_cast<int>(j_rows_.size()); }

 private:
  int find_entry(int row, int column) const;

  bool built_ = false;
  std::vector<std::int64_t> node_numbers_;
  std::vector<std::int64_t> branch_ends_;  // from, to numbers per branch
  std::unordered_map<std::int64_t, int> index_of_;
  std::vector<BranchSlots> branches_;
  std::vector<int> node_branch_starts_;
  std::vector<int> node_branches_;
  std::vector<int> y_row_starts_;
  std::vector<int> y_columns_;
  std::vector<int> y_diagonal_;
  std::vector<int> j_column_starts_;
  std::vector<int> j_rows_;
  std::vector<int> theta_slot_;
  std::vector<int> v_slot_;
};

}  // namespace velto::engine
