#pragma once
// Anderson acceleration of a fixed-point iteration x ← x + s(x) (here the chord steps on a kept
// factorisation, whose rate is linear).
//
// With the last p differences of iterates ΔX = [x_{j+1} − x_j] and of raw steps ΔS = [s_{j+1} − s_j],
// the step taken from x_k is
//   x_{k+1} − x_k = s_k − (ΔX + ΔS)·γ,   γ = argmin ‖s_k − ΔS·γ‖₂,
// which for a linear map is the GMRES iterate on the preconditioned system: the slowly decaying part
// of the error that the plain chord steps leave is taken out from the steps already seen.

#include <cstddef>
#include <memory>
#include <vector>

namespace velto::engine {

class AndersonAcceleration {
 public:
  explicit AndersonAcceleration(int depth);
  ~AndersonAcceleration();
  AndersonAcceleration(const AndersonAcceleration&) = delete;
  AndersonAcceleration& operator=(const AndersonAcceleration&) = delete;

  // Starts a new iteration over vectors of `size` entries.
  void restart(std::size_t size);
  // Replaces the raw step s_k by the accelerated one; the first step of an iteration, and any step
  // whose least-squares problem is degenerate or gives a non-finite value, stays as it is.
  void accelerate(std::vector<double>& step);

 private:
  struct History;
  std::unique_ptr<History> history_;
};

}  // namespace velto::engine
