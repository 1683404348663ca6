#include "engine/regime/branch_flows.h"

#include "engine/regime/complex_product.h"

#include <cmath>
#include <numbers>

namespace velto::engine {

namespace {

// Amperes per unit of current and kV of base voltage: 1 p.u. of current at U kV is
// kBaseMva / (√3·U) kA.
constexpr double kAmperesPerUnitKv = kBaseMva / std::numbers::sqrt3 * 1000.0;

}  // namespace

// Complex products by times() and one reciprocal per branch end instead of divisions: this runs over
// every branch after every calculation.
void compute_branch_flows(const Network& network, const RegimeModel& model, std::vector<BranchFlows>& flows) {
  const auto& slots = model.structure().branches();
  const auto& voltages = model.voltages();
  flows.resize(slots.size());
  for (std::size_t b = 0; b < slots.size(); ++b) {
    auto& out = flows[b];
    out = {};
    const auto connection = model.connection(b);
    if (connection == BranchState::Off) continue;
    const auto& s = slots[b];
    const auto& tp = model.closed_two_port_of(b);
    Complex vf = voltages[s.from];
    Complex vt = voltages[s.to];
    if (connection == BranchState::OffAtStart) vf = std::abs(tp.ff) > 0 ? -tp.ft * vt / tp.ff : Complex(0, 0);
    if (connection == BranchState::OffAtEnd) vt = std::abs(tp.tt) > 0 ? -tp.tf * vf / tp.tt : Complex(0, 0);

    const auto& branch = network.branches[b];
    const double uf = network.nodes[s.from].nominal_kv;
    const double ut = network.nodes[s.to].nominal_kv;
    if (connection != BranchState::OffAtStart) {
      const Complex current = times(tp.ff, vf) + times(tp.ft, vt);
      const Complex power = times(vf, std::conj(current)) * kBaseMva;
      out.p_start = power.real();
      out.q_start = power.imag();
      out.i_start_a = std::sqrt(std::norm(current)) * (kAmperesPerUnitKv / uf);
    }
    if (connection != BranchState::OffAtEnd) {
      const Complex current = times(tp.tf, vf) + times(tp.tt, vt);
      const Complex power = times(vt, std::conj(current)) * kBaseMva;
      out.p_end = -power.real();
      out.q_end = -power.imag();
      out.i_end_a = std::sqrt(std::norm(current)) * (kAmperesPerUnitKv / ut);
    }

    const Complex uf_kv = vf * uf;
    const Complex ut_kv = vt * ut;
    double r = branch.r_ohm;
    double x = branch.x_ohm;
    if (r == 0 && x == 0) x = kZeroImpedancePu * uf * uf / kBaseMva;
    // The series voltage: U_ip − U_iq·conj(k)/|k|² (U_ip − U_iq without a transformer).
    Complex series = uf_kv - ut_kv;
    if (branch.is_transformer()) {
      const Complex k(branch.ratio, branch.ratio_im);
      series = uf_kv - times(ut_kv, std::conj(k)) * (1.0 / std::norm(k));
    }
    out.series_mvar = std::norm(series) * x / (r * r + x * x);
    const double b_mvar = branch.b_us * 1e-6;
    out.shunt_mvar = branch.is_transformer() ? b_mvar * std::norm(uf_kv)
                                             : 0.5 * b_mvar * (std::norm(uf_kv) + std::norm(ut_kv));
  }
}

}  // namespace velto::engine
