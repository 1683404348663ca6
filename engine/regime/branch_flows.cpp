#include "engine/regime/branch_flows.h"

#include <cmath>
#include <numbers>

namespace velto::engine {

namespace {

constexpr double kKiloampereToAmpere = 1000.0;

double current_a(const Complex& current_pu, double base_kv) {
  return std::sqrt(std::norm(current_pu)) * kBaseMva / (std::numbers::sqrt3 * base_kv) * kKiloampereToAmpere;
}

}  // namespace

void compute_branch_flows(const Network& network, const RegimeModel& model, std::vector<BranchFlows>& flows) {
  const auto& slots = model.structure().branches();
  const auto& voltages = model.voltages();
  flows.assign(slots.size(), {});
  for (std::size_t b = 0; b < slots.size(); ++b) {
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
    auto& out = flows[b];
    if (connection != BranchState::OffAtStart) {
      const Complex current = tp.ff * vf + tp.ft * vt;
      const Complex power = vf * std::conj(current) * kBaseMva;
      out.p_start = power.real();
      out.q_start = power.imag();
      out.i_start_a = current_a(current, uf);
    }
    if (connection != BranchState::OffAtEnd) {
      const Complex current = tp.tf * vf + tp.tt * vt;
      const Complex power = vt * std::conj(current) * kBaseMva;
      out.p_end = -power.real();
      out.q_end = -power.imag();
      out.i_end_a = current_a(current, ut);
    }

    const Complex uf_kv = vf * uf;
    const Complex ut_kv = vt * ut;
    const Complex k = branch.is_transformer() ? Complex(branch.ratio, branch.ratio_im) : Complex(1, 0);
    double r = branch.r_ohm;
    double x = branch.x_ohm;
    if (r == 0 && x == 0) x = kZeroImpedancePu * uf * uf / kBaseMva;
    out.series_mvar = std::norm(uf_kv - ut_kv * std::conj(k) / std::norm(k)) * x / (r * r + x * x);
    const double b_mvar = branch.b_us * 1e-6;
    out.shunt_mvar = branch.is_transformer() ? b_mvar * std::norm(uf_kv)
                                             : 0.5 * b_mvar * (std::norm(uf_kv) + std::norm(ut_kv));
  }
}

}  // namespace velto::engine
