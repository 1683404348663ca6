/*
 * Factorises and solves the Jacobian over its free unknowns alone, moving values and vectors
 * through index maps built once per set of free unknowns. Calls go in order: select finds or
 * builds the system, factor fills and factorises it, then the solves or extract use that
 * factorisation. A system found again still carries the factors of its earlier values, so new
 * values need a new factor call. Solves share the system's right-hand side buffer and cannot run
 * concurrently on one object.
 */
#include "engine/regime/reduced_jacobian.h"

#include <algorithm>

namespace velto::engine {

void ReducedJacobian::reset() {
  for (auto& s : systems_) s.reset();
  // Points into the systems just destroyed, so it must be cleared with them.
  current_ = nullptr;
}

LuStatus ReducedJacobian::select(const NetworkStructure& structure, const std::vector<SolverBus>& buses) {
  const std::size_t n = buses.size();
  wanted_.resize(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    // Angle at 2i, voltage at 2i+1: a node with only its angle free gives 1, 0.
    wanted_[2 * i] = buses[i].theta_free() ? 1 : 0;
    wanted_[2 * i + 1] = buses[i].v_free() ? 1 : 0;
  }
  ++uses_;
  for (auto& s : systems_) {
    // Compares the free flags only, not the structure, which is why a changed structure needs a
    // reset first.
    if (s && s->free == wanted_) {
      current_ = s.get();
      current_->last_use = uses_;
      return LuStatus::Ok;
    }
  }
  // Replace the system used least recently.
  auto& slot = !systems_[0] ? systems_[0]
               : !systems_[1] ? systems_[1]
               : (systems_[0]->last_use < systems_[1]->last_use ? systems_[0] : systems_[1]);
  slot = std::make_unique<System>();
  current_ = slot.get();
  current_->last_use = uses_;
  return build(*current_, structure);
}

LuStatus ReducedJacobian::build(System& s, const NetworkStructure& structure) {
  s.free = wanted_;
  const int full_n = static_cast<int>(s.free.size());
  // Flags 0,0,1,0,1,1 give full_of = 2,4,5 and reduced_of = -1,-1,0,-1,1,2.
  s.reduced_of.assign(full_n, -1);
  s.full_of.clear();
  for (int k = 0; k < full_n; ++k) {
    if (!s.free[k]) continue;
    s.reduced_of[k] = static_cast<int>(s.full_of.size());
    s.full_of.push_back(k);
  }
  const auto& starts = structure.j_column_starts();
  const auto& rows = structure.j_rows();
  // Full value position → position in the blocks of Y's entries.
  std::vector<int> block_of(structure.j_size());
  using Part = JacobianBlocks::Part;
  for (int k = 0; k < structure.y_size(); ++k) {
    // Each slot addresses two consecutive values of a column, the P row and then the Q row.
    block_of[structure.theta_slot(k)] = JacobianBlocks::position(k, Part::DpDtheta);
    block_of[structure.theta_slot(k) + 1] = JacobianBlocks::position(k, Part::DqDtheta);
    block_of[structure.v_slot(k)] = JacobianBlocks::position(k, Part::DpDlnV);
    block_of[structure.v_slot(k) + 1] = JacobianBlocks::position(k, Part::DqDlnV);
  }
  std::vector<int> column_starts;
  std::vector<int> row_indices;
  column_starts.reserve(s.full_of.size() + 1);
  s.gather.clear();
  for (const int column : s.full_of) {
    column_starts.push_back(static_cast<int>(row_indices.size()));
    for (int p = starts[column]; p < starts[column + 1]; ++p) {
      const int row = s.reduced_of[rows[p]];
      // Drops held rows. Reduced indices grow with full ones, so the remaining rows keep their
      // order: with the flags above, rows 2,3,4,5 become 0,1,2.
      if (row < 0) continue;
      row_indices.push_back(row);
      s.gather.push_back(block_of[p]);
    }
  }
  // The closing start, so that the last column has an end too.
  column_starts.push_back(static_cast<int>(row_indices.size()));
  s.values.resize(s.gather.size());
  s.rhs.resize(s.full_of.size());
  if (s.full_of.empty()) return LuStatus::Ok;  // nothing free: nothing to solve
  ++analyses_;
  // Both options must be set before the analysis; a system already kept stays with the options it
  // was analysed under.
  s.lu.use_block_triangular(block_triangular_);
  s.lu.use_paired_refactorisation(paired_);
  return s.lu.analyse(static_cast<int>(s.full_of.size()), std::move(column_starts), std::move(row_indices));
}

LuStatus ReducedJacobian::factor(const JacobianBlocks& blocks) {
  if (!current_) return LuStatus::NotAnalysed;
  auto& s = *current_;
  if (s.full_of.empty()) return LuStatus::Ok;
  const auto& block_values = blocks.values();
  for (std::size_t k = 0; k < s.gather.size(); ++k) s.values[k] = block_values[s.gather[k]];
  return s.lu.factor(s.values.data());
}

LuStatus ReducedJacobian::extract(TriangularFactors& out) const {
  // Cleared before the checks, so an early return leaves no previous factors behind.
  out.clear();
  if (!current_ || current_->full_of.empty()) return LuStatus::NotAnalysed;
  LuFactorsCsc factors;
  const auto status = current_->lu.extract(factors);
  if (status != LuStatus::Ok) return status;
  return out.assign(std::move(factors), current_->full_of, current_->free.size()) ? LuStatus::Ok : LuStatus::Failed;
}

int ReducedJacobian::singular_node() const {
  if (!current_) return -1;
  const int column = current_->lu.singular_column();
  // Two unknowns per node: reduced column 1 of the example is full unknown 4, hence node 2.
  return column < 0 ? -1 : current_->full_of[static_cast<std::size_t>(column)] / 2;
}

LuStatus ReducedJacobian::solve_with(std::vector<double>& full_rhs, bool transposed) {
  if (!current_) return LuStatus::NotAnalysed;
  auto& s = *current_;
  if (s.full_of.empty()) {
    std::fill(full_rhs.begin(), full_rhs.end(), 0.0);
    return LuStatus::Ok;
  }
  for (std::size_t k = 0; k < s.full_of.size(); ++k) s.rhs[k] = full_rhs[s.full_of[k]];
  const auto status = transposed ? s.lu.solve_transposed(s.rhs.data()) : s.lu.solve(s.rhs.data());
  // The input was copied out above, so it can be zeroed for the held entries; it is overwritten
  // even when the solve reports a failure.
  std::fill(full_rhs.begin(), full_rhs.end(), 0.0);
  for (std::size_t k = 0; k < s.full_of.size(); ++k) full_rhs[s.full_of[k]] = s.rhs[k];
  return status;
}

LuStatus ReducedJacobian::solve(std::vector<double>& full_rhs) { return solve_with(full_rhs, false); }
LuStatus ReducedJacobian::solve_transposed(std::vector<double>& full_rhs) { return solve_with(full_rhs, true); }

}  // namespace velto::engine
