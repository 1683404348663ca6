#pragma once
// The Jacobian's values as 2×2 blocks in the order of Y's entries, so that they are filled in one
// sequential pass over Y. For entry k = (i, j) the block holds
//   ∂P_i/∂θ_j      ∂P_i/∂ln V_j
//   ∂Q_i/∂θ_j      ∂Q_i/∂ln V_j
// The factorised system gathers its values by position (reduced_jacobian.h).

#include <cstddef>
#include <vector>

namespace velto::engine {

class JacobianBlocks {
 public:
  enum class Part { DpDtheta = 0, DqDtheta = 1, DpDlnV = 2, DqDlnV = 3 };

  void resize(int entries) { values_.resize(kPerBlock * static_cast<std::size_t>(entries)); }

  // Position of a part of block k in values().
  static int position(int k, Part part) { return kPerBlock * k + static_cast<int>(part); }

  double& dp_dtheta(int k) { return values_[at(k, Part::DpDtheta)]; }
  double& dq_dtheta(int k) { return values_[at(k, Part::DqDtheta)]; }
  double& dp_dlnv(int k) { return values_[at(k, Part::DpDlnV)]; }
  double& dq_dlnv(int k) { return values_[at(k, Part::DqDlnV)]; }
  double dp_dtheta(int k) const { return values_[at(k, Part::DpDtheta)]; }
  double dq_dtheta(int k) const { return values_[at(k, Part::DqDtheta)]; }
  double dp_dlnv(int k) const { return values_[at(k, Part::DpDlnV)]; }
  double dq_dlnv(int k) const { return values_[at(k, Part::DqDlnV)]; }

  const std::vector<double>& values() const { return values_; }

 private:
  static constexpr int kPerBlock = 4;
  static std::size_t at(int k, Part part) { return static_cast<std::size_t>(position(k, part)); }

  std::vector<double> values_;
};

}  // namespace velto::engine
