#include "engine/regime/branch_flows.h"

#include "engine/regime/complex_product.h"

#include <cmath>
#include <numbers>

namespace velto::engine {

// Complex products by times() and no divisions but the series loss's: this runs over every branch
// after every calculation. What depends on the branch's parameters alone is kept with
// its two-port (BranchFlowConstants), so the loop reads no branch or node records.
void compute_branch_flows(const RegimeModel& model, std::vector<BranchFlows>& flows) {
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
    const auto& c = model.flow_constants_of(b);
    Complex vf = voltages[s.from];
    Complex vt = voltages[s.to];
    if (connection == BranchState::OffAtStart) vf = std::abs(tp.ff) > 0 ? -tp.ft * vt / tp.ff : Complex(0, 0);
    if (connection == BranchState::OffAtEnd) vt = std::abs(tp.tt) > 0 ? -tp.tf * vf / tp.tt : Complex(0, 0);

    const double uf = c.from_kv;
    const double ut = c.to_kv;
    if (connection != BranchState::OffAtStart) {
      const Complex current = times(tp.ff, vf) + times(tp.ft, vt);
      const Complex power = times(vf, std::conj(current)) * kBaseMva;
      out.p_start = power.real();
      out.q_start = power.imag();
      out.i_start_a = std::sqrt(std::norm(current)) * c.from_amperes;
    }
    if (connection != BranchState::OffAtEnd) {
      const Complex current = times(tp.tf, vf) + times(tp.tt, vt);
      const Complex power = times(vt, std::conj(current)) * kBaseMva;
      out.p_end = -power.real();
      out.q_end = -power.imag();
      out.i_end_a = std::sqrt(std::norm(current)) * c.to_amperes;
    }

    const Complex uf_kv = vf * uf;
    const Complex ut_kv = vt * ut;
    // The series voltage: U_ip − U_iq·conj(k)/|k|² (U_ip − U_iq without a transformer).
    const Complex series = c.transformer ? uf_kv - times(ut_kv, c.ratio_conj) * c.inverse_ratio2 : uf_kv - ut_kv;
    out.series_mvar = std::norm(series) * c.x / c.z2;
    out.shunt_mvar = c.transformer ? c.b * std::norm(uf_kv) : 0.5 * c.b * (std::norm(uf_kv) + std::norm(ut_kv));
  }
}

}  // namespace velto::engine
