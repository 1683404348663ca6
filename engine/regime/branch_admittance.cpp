#include "engine/regime/branch_admittance.h"

#include <cmath>

namespace velto::engine {

TwoPort closed_two_port(const NetworkBranch& branch, double from_base_kv, double to_base_kv) {
  Complex z(branch.r_ohm, branch.x_ohm);
  if (branch.r_ohm == 0 && branch.x_ohm == 0) z = Complex(0, kZeroImpedancePu * from_base_kv * from_base_kv / kBaseMva);
  const Complex y = 1.0 / z;
  const Complex shunt(branch.g_us * 1e-6, -branch.b_us * 1e-6);
  const bool transformer = branch.is_transformer();
  const Complex k = transformer ? Complex(branch.ratio, branch.ratio_im) : Complex(1, 0);
  const Complex shunt_from = transformer ? shunt : shunt * 0.5;
  const Complex shunt_to = transformer ? Complex(0, 0) : shunt * 0.5;

  TwoPort s;
  s.ff = (y + shunt_from) * (from_base_kv * from_base_kv / kBaseMva);
  s.ft = -y / k * (from_base_kv * to_base_kv / kBaseMva);
  s.tf = -y / std::conj(k) * (from_base_kv * to_base_kv / kBaseMva);
  s.tt = (y / std::norm(k) + shunt_to) * (to_base_kv * to_base_kv / kBaseMva);
  return s;
}

TwoPort effective_two_port(const TwoPort& s, BranchState state) {
  if (state == BranchState::Off) return {};
  if (state == BranchState::On) return s;
  TwoPort open{};
  if (state == BranchState::OffAtStart) {
    open.tt = std::abs(s.ff) > 0 ? s.tt - s.tf * s.ft / s.ff : s.tt;
  } else {
    open.ff = std::abs(s.tt) > 0 ? s.ff - s.ft * s.tf / s.tt : s.ff;
  }
  return open;
}

}  // namespace velto::engine
