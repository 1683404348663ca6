/*
 * Computes short-circuit currents from a positive- and a zero-sequence network in two stages.
 * prepare() checks the inputs, assembles and factorises both matrices and builds per-branch data;
 * solve() then takes an impedance column per sequence for one fault node, derives the fault
 * currents and copies what the branches need into the FaultResult. The free functions work from
 * that result alone, so branch currents can be computed later, for one branch, as a list or as
 * arrays of parts. They share the arithmetic of end_currents, which the AVX2 path repeats for two
 * branches at once.
 */
#include "engine/short_circuit/fault_solver.h"

#include "engine/regime/complex_product.h"

#include <fmt/format.h>

#include <cmath>
#include <cstddef>
#include <numbers>

#ifdef __SSE2__
#include "engine/regime/two_port_lanes.h"
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// The AVX2 path relies on per-function target attributes, hence the compiler condition; the rest
// of the code can then be built for a lower instruction set.
#define VELTO_BRANCH_PAIRS 1
#include "engine/calc/polar_arrays.h"

#include <immintrin.h>
#endif

namespace velto::engine {

namespace {

// Reported as the impedance of a sequence that has no path to earth from the fault node.
const Complex kOpenCircuit(0, kOpenCircuitOhm);

// Per-unit current at a node as kA.
double kiloamperes_per_unit(double base_kv) { return kBaseMva / (std::numbers::sqrt3 * base_kv); }

// Per-unit impedance on a node's base as Ohm.
Complex to_ohm(Complex z_pu, double base_kv) { return z_pu * (base_kv * base_kv / kBaseMva); }

}  // namespace

Outcome ShortCircuitSolver::check_values(const ShortCircuitInputs& inputs) const {
  for (const auto& node : inputs.network.nodes) {
    if (!node.in_service) continue;
    // Written as !(v > 0) because NaN fails every comparison and is refused this way too. The
    // voltage is later a divisor in the conversion to kA.
    if (!(node.nominal_kv > 0) || !std::isfinite(node.nominal_kv)) {
      return Outcome::failure(fmt::format("узел {}: не задано номинальное напряжение", node.number));
    }
  }
  auto finite = [](double v) { return std::isfinite(v); };
  // The two branch lists run in parallel: entry b of inputs.branches holds the zero-sequence
  // values of branch b of the network.
  for (std::size_t b = 0; b < inputs.network.branches.size(); ++b) {
    const auto& br = inputs.network.branches[b];
    const auto& zero = inputs.branches[b];
    if (!finite(br.r_ohm) || !finite(br.x_ohm) || !finite(br.ratio) || !finite(br.ratio_im) || !finite(zero.r_ohm) ||
        !finite(zero.x_ohm) || !finite(zero.b_us)) {
      return Outcome::failure(fmt::format("ветвь {}-{}-{}: недопустимое значение параметра", br.from, br.to, br.parallel));
    }
  }
  return Outcome::success();
}

Outcome ShortCircuitSolver::prepare(const ShortCircuitInputs& inputs) {
  if (ready_ && inputs == prepared_) return Outcome::success();
  // Cleared before any work, so a failure at a later step leaves the solver unprepared and a
  // repeated call with the same inputs does not take the early return. The cached columns go as
  // well, since they belong to the old matrices.
  ready_ = false;
  z1_node_ = z0_node_ = -1;
  if (auto checked = check_values(inputs); !checked) return checked;
  // The structure is rebuilt only when the network no longer matches it; a change of values alone
  // keeps it. Each factorisation is told which case applies.
  const bool new_structure = !structure_.built() || !structure_.matches(inputs.network);
  if (new_structure) {
    if (auto built = structure_.build(inputs.network); !built) return built;
  }
  const auto& nodes = inputs.network.nodes;
  base_kv_.resize(nodes.size());
  in_service_.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    base_kv_[i] = nodes[i].nominal_kv;
    in_service_[i] = nodes[i].in_service ? 1 : 0;
  }
  positive_.assemble(inputs, structure_);
  zero_.assemble(inputs, structure_);
  for (auto* network : {&positive_, &zero_}) {
    const LuStatus status = network->factorise(structure_, new_structure);
    if (status != LuStatus::Ok) {
      const char* matrix = network == &positive_ ? "матрица проводимостей прямой последовательности"
                                                 : "матрица проводимостей нулевой последовательности";
      // The network reports the singular node by its index, which the structure translates to the
      // node number the user knows.
      return Outcome::failure(factorisation_failure(matrix, status, structure_.node_number(network->singular_node())));
    }
  }
  // Comes after assembly because it reads the two-ports of both networks. Being a new object, it
  // leaves results that still hold the previous basis unchanged.
  basis_ = make_basis();
  prepared_ = inputs;
  ready_ = true;
  return Outcome::success();
}

// Here f is a node index, not a node number, and prepare() must have succeeded before. On false
// the result has not been touched, because it is written only after both columns are available.
bool ShortCircuitSolver::solve(int f, FaultKind kind, FaultResult& result) {
  const double base = base_kv_[static_cast<std::size_t>(f)];
  const bool z1_finite = positive_.earthed(f);
  const bool z0_finite = zero_.earthed(f);
  if (z1_finite && z1_node_ != f) {
    // The cached node is forgotten before the column is overwritten, so a failed computation
    // cannot pass for a valid column on the next call. Another fault kind at the same node reuses
    // the column.
    z1_node_ = -1;
    if (!positive_.impedance_column(f, z1_)) return false;
    z1_node_ = f;
  }
  if (z0_finite && z0_node_ != f) {
    z0_node_ = -1;
    if (!zero_.impedance_column(f, z0_)) return false;
    z0_node_ = f;
  }
  // The column's entry at the fault node itself is the impedance seen from that node.
  const Complex z1 = z1_finite ? z1_[static_cast<std::size_t>(f)] : Complex();
  const Complex z0 = z0_finite ? z0_[static_cast<std::size_t>(f)] : Complex();
  result.z1_ohm = z1_finite ? to_ohm(z1, base) : kOpenCircuit;
  result.z2_ohm = result.z1_ohm;
  result.z0_ohm = z0_finite ? to_ohm(z0, base) : kOpenCircuit;

  SequenceCurrents pu{};  // per unit at the fault
  // With z1 = j0.1 and z0 = j0.2 a three-phase fault gives the voltage factor over j0.1, and a
  // one-phase fault gives it over 2·j0.1 + j0.2 = j0.4 in all three sequences. Without an earthed
  // zero sequence a one-phase fault keeps zero currents.
  if (z1_finite) {
    if (kind == FaultKind::ThreePhase) {
      pu.i1 = kVoltageFactor / z1;
    } else if (kind == FaultKind::OnePhase && z0_finite) {
      pu.i1 = pu.i2 = pu.i0 = kVoltageFactor / (2.0 * z1 + z0);
    }
  }
  const double ka = kiloamperes_per_unit(base);
  result.fault = {pu.i1 * ka, pu.i2 * ka, pu.i0 * ka};
  result.fault_pu = pu;
  result.basis = basis_;
  // The result gets its own copy because z1_ is overwritten for the next fault node; assign reuses
  // the buffer the result already has. An empty column marks a sequence pair without current, and
  // sources_of tests for it.
  if (pu.i1 != Complex() || pu.i2 != Complex()) result.z1_column.assign(z1_.begin(), z1_.end());
  else result.z1_column.clear();
  if (pu.i0 != Complex()) result.z0_column.assign(z0_.begin(), z0_.end());
  else result.z0_column.clear();
  return true;
}

// Gathers what the branch currents need apart from the fault itself, so that each result of one
// preparation can share it. Index b means the same branch in all three arrays.
std::shared_ptr<const FaultBranchBasis> ShortCircuitSolver::make_basis() const {
  auto basis = std::make_shared<FaultBranchBasis>();
  const auto& slots = structure_.branches();
  basis->branches.resize(slots.size());
  basis->positive.resize(slots.size());
  basis->zero.resize(slots.size());
  for (std::size_t b = 0; b < slots.size(); ++b) {
    auto& out = basis->branches[b];
    out.from = slots[b].from;
    out.to = slots[b].to;
    // Each end has its own factor, since the two nodes of a transformer branch can have different
    // base voltages.
    out.ka_from = kiloamperes_per_unit(base_kv_[static_cast<std::size_t>(out.from)]);
    out.ka_to = kiloamperes_per_unit(base_kv_[static_cast<std::size_t>(out.to)]);
    basis->positive[b] = positive_.two_port(b);
    basis->zero[b] = zero_.two_port(b);
  }
  return basis;
}

namespace {

// Which sequences carry current at the fault.
struct CurrentSources {
  // Covers the negative sequence too, which uses the same impedance column.
  bool positive = false;
  bool zero = false;
};

CurrentSources sources_of(const FaultResult& result) {
  const SequenceCurrents& at_fault = result.fault_pu;
  // Both the column and the current are tested, so a column is indexed later only if it was
  // filled.
  return {!result.z1_column.empty() && (at_fault.i1 != Complex() || at_fault.i2 != Complex()),
          !result.z0_column.empty() && at_fault.i0 != Complex()};
}

// ΔV = −z·I at a node.
Complex voltage_change(Complex z, Complex i) { return times(-z, i); }

// The end currents of a branch from the ΔV of its ends, parts apart. Products by the textbook formula
// (as times() makes them): one that is not finite makes the current read as 0 all the same. With SSE2
// both ends at once, ip in the low lane and iq in the high one, by the same operations (so the same
// values; the iq end's −(…)·k as (…)·(−k)).
struct EndCurrents {
  // The order matters: the two ends of each part lie side by side, so one two-lane store fills
  // both.
  double start_re, end_re, start_im, end_im;
};

#ifdef __SSE2__
// The vector stores write past the named field into its neighbour, so a change in the field order
// or padding must stop the build.
static_assert(offsetof(EndCurrents, end_re) == offsetof(EndCurrents, start_re) + sizeof(double));
static_assert(offsetof(EndCurrents, end_im) == offsetof(EndCurrents, start_im) + sizeof(double));
#endif

[[gnu::always_inline]] inline EndCurrents end_currents(const FaultBranchBasis::Branch& s, const TwoPort& t,
                                                        Complex dv_from, Complex dv_to) {
  EndCurrents c;
#ifdef __SSE2__
  const auto [re, im] = two_port_currents(t, dv_from, dv_to);
  // _mm_set_pd takes the high lane first: ka_from scales the ip lane and −ka_to the iq lane.
  const __m128d ka = _mm_set_pd(-s.ka_to, s.ka_from);
  _mm_storeu_pd(&c.start_re, re * ka);
  _mm_storeu_pd(&c.start_im, im * ka);
#else
  const double fr = dv_from.real(), fi = dv_from.imag(), tr = dv_to.real(), ti = dv_to.imag();
  auto re = [&](Complex a, Complex b) { return (a.real() * fr - a.imag() * fi) + (b.real() * tr - b.imag() * ti); };
  auto im = [&](Complex a, Complex b) { return (a.real() * fi + a.imag() * fr) + (b.real() * ti + b.imag() * tr); };
  // The minus at the far end makes both currents count in the direction from → to. With ff = tt =
  // y, ft = tf = −y, equal factors and ΔV of 1 and 0.4, the start gives 0.6·y and the end −(−y +
  // 0.4·y) = 0.6·y, the same through current.
  c = {re(t.ff, t.ft) * s.ka_from, -re(t.tf, t.tt) * s.ka_to, im(t.ff, t.ft) * s.ka_from, -im(t.tf, t.tt) * s.ka_to};
#endif
  return c;
}

// The caller must have checked the basis and the branch index. Sequences without a source keep the
// values of a default BranchFaultCurrents.
BranchFaultCurrents currents_of(const FaultResult& result, const CurrentSources& sources, std::size_t b) {
  BranchFaultCurrents out;
  const auto& s = result.basis->branches[b];
  const TwoPort &positive = result.basis->positive[b], &zero = result.basis->zero[b];
  const SequenceCurrents& at_fault = result.fault_pu;
  // ΔV = −z·I for each sequence; the two-port gives the end currents.
  auto ends = [&](const TwoPort& t, const std::vector<Complex>& z, Complex i, Complex& start, Complex& end) {
    const EndCurrents c = end_currents(s, t, voltage_change(z[static_cast<std::size_t>(s.from)], i),
                                       voltage_change(z[static_cast<std::size_t>(s.to)], i));
    start = {c.start_re, c.start_im};
    end = {c.end_re, c.end_im};
  };
  if (sources.positive) {
    ends(positive, result.z1_column, at_fault.i1, out.start.i1, out.end.i1);
    // Z2 = Z1: the negative sequence repeats the positive one when its fault current does.
    if (at_fault.i2 == at_fault.i1) {
      // Exact equality is enough here, as solve() assigns both currents of a one-phase fault from
      // one expression; the second two-port product is then spared.
      out.start.i2 = out.start.i1;
      out.end.i2 = out.end.i1;
    } else if (at_fault.i2 != Complex()) {
      ends(positive, result.z1_column, at_fault.i2, out.start.i2, out.end.i2);
    }
  }
  if (sources.zero) ends(zero, result.z0_column, at_fault.i0, out.start.i0, out.end.i0);
  return out;
}

}  // namespace

// Entry b belongs to branch b of the basis. Without a basis the list is empty; with a basis but no
// current it still has one default entry per branch.
std::vector<BranchFaultCurrents> branch_currents(const FaultResult& result) {
  std::vector<BranchFaultCurrents> currents;
  if (!result.basis) return currents;
  const std::size_t n = result.basis->branches.size();
  const CurrentSources sources = sources_of(result);
  if (!sources.positive && !sources.zero) {
    currents.assign(n, {});
    return currents;
  }
  currents.reserve(n);
  for (std::size_t b = 0; b < n; ++b) currents.push_back(currents_of(result, sources, b));
  return currents;
}

// A missing basis or an index past the end gives a default entry instead of an error.
BranchFaultCurrents branch_currents(const FaultResult& result, std::size_t branch) {
  if (!result.basis || branch >= result.basis->branches.size()) return {};
  return currents_of(result, sources_of(result), branch);
}

namespace {

using CurrentParts = BranchCurrentArrays::Parts;

// Takes ΔV ready per node, where currents_of forms it per branch end, so a node shared by many
// branches has its product computed once.
void store_end_currents(const FaultBranchBasis::Branch& s, const TwoPort& t, const Complex* dv, std::size_t b,
                        CurrentParts& start, CurrentParts& end) {
  const EndCurrents c = end_currents(s, t, dv[static_cast<std::size_t>(s.from)], dv[static_cast<std::size_t>(s.to)]);
  start.re[b] = c.start_re;
  start.im[b] = c.start_im;
  end.re[b] = c.end_re;
  end.im[b] = c.end_im;
}

#ifdef VELTO_BRANCH_PAIRS
// The cast leaves the upper half undefined; the insert then fills it with the second value.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d two(const double* low, const double* high) {
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(low)), _mm_loadu_pd(high), 1);
}

// end_currents of two branches at once, ip and iq of branch b in the low half, of b + 1 in the high
// one: the same operations on each lane, so the same values.
[[gnu::target("avx2")]] void end_currents_in_pairs(const std::vector<FaultBranchBasis::Branch>& branches,
                                                   const std::vector<TwoPort>& ports, const Complex* dv,
                                                   CurrentParts& start, CurrentParts& end) {
  const std::size_t n = branches.size();
  // Views a complex number as two consecutive doubles, real part first, which the shuffles below
  // depend on.
  auto parts = [](const Complex& c) { return reinterpret_cast<const double*>(&c); };
  // Taken once: the stores below could otherwise be the vectors' own pointers, read anew each time.
  double *start_re = start.re.data(), *start_im = start.im.data(), *end_re = end.re.data(), *end_im = end.im.data();
  std::size_t b = 0;
  for (; b + 2 <= n; b += 2) {
    const auto &s0 = branches[b], &s1 = branches[b + 1];
    const TwoPort &t0 = ports[b], &t1 = ports[b + 1];
    const __m256d ff = two(parts(t0.ff), parts(t1.ff)), ft = two(parts(t0.ft), parts(t1.ft));
    const __m256d tf = two(parts(t0.tf), parts(t1.tf)), tt = two(parts(t0.tt), parts(t1.tt));
    // Unpacking works within each half: (ff.re, ff.im) and (tf.re, tf.im) become (ff.re, tf.re)
    // and (ff.im, tf.im). Each half thus holds the coefficients of the from voltage for ip and iq
    // of one branch.
    const __m256d of_vf_re = _mm256_unpacklo_pd(ff, tf), of_vf_im = _mm256_unpackhi_pd(ff, tf);
    const __m256d of_vt_re = _mm256_unpacklo_pd(ft, tt), of_vt_im = _mm256_unpackhi_pd(ft, tt);
    const __m256d vf = two(parts(dv[static_cast<std::size_t>(s0.from)]), parts(dv[static_cast<std::size_t>(s1.from)]));
    const __m256d vt = two(parts(dv[static_cast<std::size_t>(s0.to)]), parts(dv[static_cast<std::size_t>(s1.to)]));
    // Unpacking a register with itself doubles the real or the imaginary part, because both ends
    // of a branch are multiplied by the same voltage.
    const __m256d vf_re = _mm256_unpacklo_pd(vf, vf), vf_im = _mm256_unpackhi_pd(vf, vf);
    const __m256d vt_re = _mm256_unpacklo_pd(vt, vt), vt_im = _mm256_unpackhi_pd(vt, vt);
    const __m256d re = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(of_vf_re, vf_re), _mm256_mul_pd(of_vf_im, vf_im)),
                                     _mm256_sub_pd(_mm256_mul_pd(of_vt_re, vt_re), _mm256_mul_pd(of_vt_im, vt_im)));
    const __m256d im = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(of_vf_re, vf_im), _mm256_mul_pd(of_vf_im, vf_re)),
                                     _mm256_add_pd(_mm256_mul_pd(of_vt_re, vt_im), _mm256_mul_pd(of_vt_im, vt_re)));
    const __m256d ka = _mm256_set_pd(-s1.ka_to, s1.ka_from, -s0.ka_to, s0.ka_from);
    // (ip b, iq b, ip b+1, iq b+1) → ip of both in the low half, iq in the high one.
    const __m256d re_ends = _mm256_permute4x64_pd(_mm256_mul_pd(re, ka), 0b11011000);
    // The mask selects lanes 0, 2, 1, 3, so (10, 11, 12, 13) becomes (10, 12, 11, 13).
    const __m256d im_ends = _mm256_permute4x64_pd(_mm256_mul_pd(im, ka), 0b11011000);
    _mm_storeu_pd(start_re + b, _mm256_castpd256_pd128(re_ends));
    _mm_storeu_pd(end_re + b, _mm256_extractf128_pd(re_ends, 1));
    _mm_storeu_pd(start_im + b, _mm256_castpd256_pd128(im_ends));
    _mm_storeu_pd(end_im + b, _mm256_extractf128_pd(im_ends, 1));
  }
  _mm256_zeroupper();  // before SSE code runs again (polar_arrays.cpp says why)
  // Handles the branch left over when the count is odd: of five branches, 0 to 3 go in pairs and
  // branch 4 goes here.
  for (; b < n; ++b) store_end_currents(branches[b], ports[b], dv, b, start, end);
}
#endif

// Needs a non-null basis. Each sequence it fills is marked in computed, by which the caller knows
// what to empty.
void compute_current_arrays(const FaultResult& result, BranchCurrentArrays& out, std::array<bool, 3>& computed) {
  const CurrentSources sources = sources_of(result);
  const SequenceCurrents& at_fault = result.fault_pu;
  const auto& branches = result.basis->branches;
  const std::size_t n = branches.size();
  auto sequence = [&](const std::vector<TwoPort>& ports, const std::vector<Complex>& z, Complex i,
                      std::size_t which) {
    // A scratch buffer kept in the output for reuse; each sequence overwrites it, so its values
    // hold only until the next one starts.
    auto& dv = out.node_dv;
    dv.resize(z.size());
    for (std::size_t k = 0; k < z.size(); ++k) dv[k] = voltage_change(z[k], i);
    computed[which] = true;
    auto& start = out.start[which];
    auto& end = out.end[which];
    for (auto* p : {&start, &end}) {
      p->re.resize(n);
      p->im.resize(n);
    }
#ifdef VELTO_BRANCH_PAIRS
    // The AVX2 function is compiled in regardless of the build's baseline, so it may be entered
    // only after this check at run time; otherwise the plain loop does the work.
    if (calc::array_lanes_usable(calc::ArrayLanes::Four)) {
      end_currents_in_pairs(branches, ports, dv.data(), start, end);
      return;
    }
#endif
    for (std::size_t b = 0; b < n; ++b) store_end_currents(branches[b], ports[b], dv.data(), b, start, end);
  };
  if (sources.positive) {
    sequence(result.basis->positive, result.z1_column, at_fault.i1, 0);
    // When the negative sequence repeats the positive one, only the flag is set and computed[1]
    // stays false. Its arrays end up empty, and a reader must check the flag before taking empty
    // to mean no current.
    if (at_fault.i2 == at_fault.i1)
      out.negative_repeats_positive = true;
    else if (at_fault.i2 != Complex())
      sequence(result.basis->positive, result.z1_column, at_fault.i2, 1);
  }
  if (sources.zero) sequence(result.basis->zero, result.z0_column, at_fault.i0, 2);
}

}  // namespace

void branch_current_arrays(const FaultResult& result, BranchCurrentArrays& out) {
  // The arrays of a sequence without current are emptied; the others keep their buffers and are
  // overwritten whole (not zeroed first).
  std::array<bool, 3> computed{};
  // The output is reused from fault to fault, so a flag left from the previous one has to be
  // reset.
  out.negative_repeats_positive = false;
  if (result.basis) compute_current_arrays(result, out, computed);
  // Without a basis nothing is marked, and all three sequences are emptied at both ends.
  for (std::size_t which = 0; which < computed.size(); ++which)
    if (!computed[which])
      for (auto* parts : {&out.start, &out.end}) {
        (*parts)[which].re.clear();
        (*parts)[which].im.clear();
      }
}

}  // namespace velto::engine
