/*
 * Turns a branch's ohmic and microsiemens parameters into per-unit coefficients for the network
 * equations and into constants for the flow calculation. closed_two_port describes the branch with
 * both ends connected; effective_two_port folds that result by switching state, so it must be
 * given the closed form and not one already folded.
 */
#include "engine/regime/branch_admittance.h"

#include <cmath>
#include <numbers>

namespace velto::engine {

TwoPort closed_two_port(const NetworkBranch& branch, double from_base_kv, double to_base_kv) {
  Complex z(branch.r_ohm, branch.x_ohm);
  // With z = 0 the division by |z|² below would give non-finite admittances. At 110 kV the
  // substitute is 1e-5·110²/100 = 0.00121 Ohm; branch_flow_constants must use the same one, or
  // series loss and currents would disagree.
  if (branch.r_ohm == 0 && branch.x_ohm == 0) z = Complex(0, kZeroImpedancePu * from_base_kv * from_base_kv / kBaseMva);
  const double z2 = std::norm(z);
  const Complex y(z.real() / z2, -z.imag() / z2);
  const Complex shunt(branch.g_us * 1e-6, -branch.b_us * 1e-6);
  const bool transformer = branch.is_transformer();
  const Complex k = transformer ? Complex(branch.ratio, branch.ratio_im) : Complex(1, 0);
  const Complex shunt_from = transformer ? shunt : shunt * 0.5;
  const Complex shunt_to = transformer ? Complex(0, 0) : shunt * 0.5;

  TwoPort s;
  s.ff = (y + shunt_from) * (from_base_kv * from_base_kv / kBaseMva);
  // 1/K = conj(K)/|K|²; y/K̄ = y·K/|K|².
  const double k2 = std::norm(k);
  // For K = 0.5 between 220 and 110 kV this is 242/0.25 = 968, so ft = −y·0.5·968 = −484·y.
  const double mutual = from_base_kv * to_base_kv / kBaseMva / k2;
  s.ft = -y * std::conj(k) * mutual;
  s.tf = -y * k * mutual;
  s.tt = (y / k2 + shunt_to) * (to_base_kv * to_base_kv / kBaseMva);
  return s;
}

BranchFlowConstants branch_flow_constants(const NetworkBranch& branch, double from_base_kv, double to_base_kv) {
  BranchFlowConstants c;
  c.from_kv = from_base_kv;
  c.to_kv = to_base_kv;
  // 1 p.u. of current at U kV is kBaseMva / (√3·U) kA.
  constexpr double kAmperesPerUnitKv = kBaseMva / std::numbers::sqrt3 * 1000.0;
  c.from_amperes = kAmperesPerUnitKv / from_base_kv;
  c.to_amperes = kAmperesPerUnitKv / to_base_kv;
  const double r = branch.r_ohm;
  double x = branch.x_ohm;
  if (r == 0 && x == 0) x = kZeroImpedancePu * from_base_kv * from_base_kv / kBaseMva;
  c.x_by_z2 = x / (r * r + x * x);
  c.transformer = branch.is_transformer();
  if (c.transformer) {
    const Complex k(branch.ratio, branch.ratio_im);
    c.ratio_conj = std::conj(k);
    c.inverse_ratio2 = 1.0 / std::norm(k);
  }
  c.b = branch.b_us * 1e-6;
  return c;
}

TwoPort effective_two_port(const TwoPort& s, BranchState state) {
  if (state == BranchState::Off) return {};
  if (state == BranchState::On) return s;
  TwoPort open{};
  if (state == BranchState::OffAtStart) {
    // Without shunts the two terms cancel and the open branch draws nothing. The test on ff avoids
    // a division by zero.
    open.tt = std::abs(s.ff) > 0 ? s.tt - s.tf * s.ft / s.ff : s.tt;
  } else {
    open.ff = std::abs(s.tt) > 0 ? s.ff - s.ft * s.tf / s.tt : s.ff;
  }
  return open;
}

}  // namespace velto::engine
