#include "engine/regime/branch_flows.h"

#include "engine/regime/complex_product.h"

#include <cmath>
#include <cstddef>

#ifdef __SSE2__
#include "engine/regime/two_port_lanes.h"
#endif

namespace velto::engine {

namespace {

#ifdef __SSE2__
// The flows at both ends of a closed branch at once, the ip end in the low and the iq end in the high
// lane of each register, with the operations of the scalar form below (so the same values).
// Pairs of doubles are stored and loaded together.
static_assert(offsetof(BranchFlows, q_start) == offsetof(BranchFlows, p_start) + sizeof(double));
static_assert(offsetof(BranchFlows, q_end) == offsetof(BranchFlows, p_end) + sizeof(double));
static_assert(offsetof(BranchFlows, i_end_a) == offsetof(BranchFlows, i_start_a) + sizeof(double));
static_assert(offsetof(BranchFlowConstants, to_amperes) == offsetof(BranchFlowConstants, from_amperes) + sizeof(double));
void end_flows_of_closed(const TwoPort& tp, Complex vf, Complex vt, const BranchFlowConstants& c,
                         BranchFlows& out) {
  const auto [i_re, i_im] = two_port_currents(tp, vf, vt);
  const __m128d u_re = _mm_set_pd(vt.real(), vf.real()), u_im = _mm_set_pd(vt.imag(), vf.imag());
  // S = U·conj(I) per end.
  const __m128d base = _mm_set1_pd(kBaseMva);
  const __m128d p = (u_re * i_re + u_im * i_im) * base;
  const __m128d q = (u_im * i_re - u_re * i_im) * base;
  _mm_storeu_pd(&out.p_start, _mm_unpacklo_pd(p, q));
  _mm_storeu_pd(&out.p_end, _mm_xor_pd(_mm_unpackhi_pd(p, q), _mm_set1_pd(-0.0)));
  _mm_storeu_pd(&out.i_start_a, _mm_sqrt_pd(i_re * i_re + i_im * i_im) * _mm_loadu_pd(&c.from_amperes));
}
#endif

}  // namespace

// Complex products by times() and no divisions but the series loss's: this runs over every branch
// after every calculation. What depends on the branch's parameters alone is kept with
// its two-port (BranchFlowConstants), so the loop reads no branch or node records.
void compute_branch_flows(const RegimeModel& model, std::vector<BranchFlows>& flows) {
  const auto& slots = model.structure().branches();
  flows.resize(slots.size());
  // Raw pointers: the stores into `flows` would otherwise make every vector be read anew per branch.
  const Complex* __restrict voltages = model.voltages().data();
  const BranchState* __restrict connections = model.connections().data();
  const TwoPort* __restrict two_ports = model.closed_two_ports().data();
  const BranchFlowConstants* __restrict constants = model.flow_constants().data();
  const BranchSlots* __restrict ends = slots.data();
  BranchFlows* __restrict flow = flows.data();
  for (std::size_t b = 0; b < slots.size(); ++b) {
    auto& out = flow[b];
    const auto connection = connections[b];
    // A closed branch's flows are all written below; the others keep zeros where nothing flows.
    if (connection != BranchState::On) out = {};
    if (connection == BranchState::Off) continue;
    const auto& s = ends[b];
    const auto& tp = two_ports[b];
    const auto& c = constants[b];
    Complex vf = voltages[s.from];
    Complex vt = voltages[s.to];
    if (connection == BranchState::OffAtStart) vf = std::abs(tp.ff) > 0 ? -tp.ft * vt / tp.ff : Complex(0, 0);
    if (connection == BranchState::OffAtEnd) vt = std::abs(tp.tt) > 0 ? -tp.tf * vf / tp.tt : Complex(0, 0);

    const double uf = c.from_kv;
    const double ut = c.to_kv;
#ifdef __SSE2__
    if (connection == BranchState::On) {
      end_flows_of_closed(tp, vf, vt, c, out);
    } else
#endif
    {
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
    }

    const Complex uf_kv = vf * uf;
    const Complex ut_kv = vt * ut;
    // The series voltage: U_ip − U_iq·conj(k)/|k|² (U_ip − U_iq without a transformer).
    const Complex series = c.transformer ? uf_kv - times(ut_kv, c.ratio_conj) * c.inverse_ratio2 : uf_kv - ut_kv;
    out.series_mvar = std::norm(series) * c.x_by_z2;
    out.shunt_mvar = c.transformer ? c.b * std::norm(uf_kv) : 0.5 * c.b * (std::norm(uf_kv) + std::norm(ut_kv));
  }
}

}  // namespace velto::engine
