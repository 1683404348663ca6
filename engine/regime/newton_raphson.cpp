#include "engine/regime/newton_raphson.h"

#include "engine/regime/complex_product.h"
#include "engine/regime/load_characteristic.h"
#include "engine/regime/reactive_limits.h"
#include "engine/regime/small_steps.h"

#include <fmt/format.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cmath>

namespace velto::engine {

namespace {

// A mismatch above this (p.u.) is taken as divergence.
constexpr double kDivergedAbove = 1e5;
// Steps with a kept factorisation reduce the mismatch at a rate of about twice the reduction of the
// last step with a fresh one (then at their own observed rate). The factorisation is kept when at that
// rate this many steps reach the tolerance, and never at a rate slower than the second.
constexpr int kKeptSteps = 3;
constexpr double kSlowestKeptRate = 0.5;
// Far from the solution a full step can throw the state out of reach: a step that raises the mismatch
// more than this many times is halved, up to this many times.
constexpr double kGrowthTolerated = 10.0;
constexpr int kMaxHalvings = 5;


// What the mismatch rows of one node need: its free unknowns and the specified injections
// P_gen − P_load·f_P(V), Q_gen − Q_load·f_Q(V) (zero for a held unknown).
struct NrNodeSpecified {
  bool theta_free = false;
  bool v_free = false;
  double p = 0;
  double q = 0;
};

NrNodeSpecified nr_specified_of(const SolverBus& bus, double vm) {
  NrNodeSpecified out{bus.theta_free(), bus.v_free(), 0, 0};
  if (!out.theta_free) return out;
  const auto share = load_share(bus.characteristic, vm);
  out.p = bus.p_gen - bus.p_load * share.p;
  if (out.v_free) out.q = bus.q_gen - bus.q_load * share.q;
  return out;
}

// All ones or none: selects a value or +0 by a bitwise and, without a branch per row.
constexpr std::uint64_t kSelect = ~std::uint64_t{0};

double nr_selected(double value, std::uint64_t mask) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & mask);
}

// One row's sums: I = Σ_k Y_k·V_{c_k} as g·V and b·V in separate running sums (no products of
// std::complex with their checks), then S = V_i·conj(I). Y and V are read as (re, im) pairs, on
// x86-64 each pair one SSE2 register, which halves the instructions per entry; the scalar form
// does the same operations in the same order.
#ifdef __SSE2__
[[gnu::always_inline]] inline __m128d nr_row_injection(const int* __restrict columns, const double* __restrict y,
                                                       const double* __restrict v, int begin, int end, int i) {
  __m128d g_sum = _mm_setzero_pd();  // (Σ g·vr, Σ g·vi)
  __m128d b_sum = _mm_setzero_pd();  // (Σ b·vr, Σ b·vi)
  for (int k = begin; k < end; ++k) {
    const __m128d entry = _mm_loadu_pd(y + 2 * static_cast<std::ptrdiff_t>(k));
    const __m128d voltage = _mm_loadu_pd(v + 2 * static_cast<std::ptrdiff_t>(columns[k]));
    g_sum = _mm_add_pd(g_sum, _mm_mul_pd(_mm_unpacklo_pd(entry, entry), voltage));
    b_sum = _mm_add_pd(b_sum, _mm_mul_pd(_mm_unpackhi_pd(entry, entry), voltage));
  }
  // I = (Σ g·vr − Σ b·vi, Σ g·vi + Σ b·vr).
  const __m128d negate_low = _mm_set_pd(0.0, -0.0);
  const __m128d current = _mm_add_pd(g_sum, _mm_xor_pd(_mm_shuffle_pd(b_sum, b_sum, 1), negate_low));
  // S = (ur·re + ui·im, ui·re − ur·im).
  const __m128d u = _mm_loadu_pd(v + 2 * static_cast<std::ptrdiff_t>(i));
  const __m128d by_re = _mm_mul_pd(u, _mm_unpacklo_pd(current, current));
  const __m128d by_im = _mm_mul_pd(_mm_shuffle_pd(u, u, 1), _mm_unpackhi_pd(current, current));
  return _mm_add_pd(by_re, _mm_xor_pd(by_im, _mm_set_pd(-0.0, 0.0)));
}
#else
inline Complex nr_row_injection(const int* __restrict columns, const double* __restrict y,
                                const double* __restrict v, int begin, int end, int i) {
  double gr = 0, gi = 0, br = 0, bi = 0;
  for (int k = begin; k < end; ++k) {
    const double g = y[2 * k];
    const double b = y[2 * k + 1];
    const int c = columns[k];
    gr += g * v[2 * c];
    gi += g * v[2 * c + 1];
    br += b * v[2 * c];
    bi += b * v[2 * c + 1];
  }
  const double re = gr + -bi;
  const double im = gi + br;
  const double ur = v[2 * i];
  const double ui = v[2 * i + 1];
  return {ur * re + ui * im, ui * re + -(ur * im)};
}
#endif

}  // namespace

void NewtonRaphson::prepare(const NetworkStructure& structure) {
  const int n = structure.node_count();
  voltage_.resize(n);
  injection_.resize(n);
  mismatch_.resize(2 * static_cast<std::size_t>(n));
  jacobian_.resize(structure.y_size());
  step_.resize(2 * static_cast<std::size_t>(n));
  reduced_.reset();
}

double NewtonRaphson::evaluate(const NetworkStructure& structure, const std::vector<Complex>& y,
                               const std::vector<SolverBus>& buses, const VoltageState& state) {
  const int n = structure.node_count();
  for (int i = 0; i < n; ++i) voltage_[i] = std::polar(state.vm[i], state.va[i]);
  return evaluate_at_voltages(structure, y, buses, state);
}

double NewtonRaphson::evaluate_after_step(const NetworkStructure& structure, const std::vector<Complex>& y,
                                          const std::vector<SolverBus>& buses, const VoltageState& state,
                                          const std::vector<double>& step) {
  const int n = structure.node_count();
  for (int i = 0; i < n; ++i) {
    const auto& bus = buses[i];
    if (!bus.theta_free()) continue;
    const double d = step[2 * i];
    const Complex turned = times(voltage_[i], turn_by(d));
    voltage_[i] = bus.v_free() ? turned * (state.vm[i] / std::sqrt(std::norm(voltage_[i]))) : turned;
  }
  return evaluate_at_voltages(structure, y, buses, state);
}

void NewtonRaphson::specify(const std::vector<SolverBus>& buses, const VoltageState* state) {
  const std::size_t n = buses.size();
  auto& s = specified_;
  ++specifications_;
  s.buses = &buses;
  s.mask.resize(2 * n);
  s.value.resize(2 * n);
  s.dependent.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& bus = buses[i];
    const bool dependent = voltage_dependent(bus.characteristic) && bus.theta_free();
    if (dependent) s.dependent.push_back(static_cast<int>(i));
    // At f = 1 the products are exact, so these equal the sums at any voltage of a constant load.
    const auto node = nr_specified_of(bus, state && dependent ? state->vm[i] : 1.0);
    s.mask[2 * i] = node.theta_free ? kSelect : 0;
    s.mask[2 * i + 1] = node.v_free ? kSelect : 0;
    s.value[2 * i] = node.p;
    s.value[2 * i + 1] = node.q;
  }
}

void NewtonRaphson::respecify_dependent(const VoltageState& state) {
  auto& s = specified_;
  for (const int i : s.dependent) {
    const auto node = nr_specified_of((*s.buses)[i], state.vm[i]);
    s.value[2 * i] = node.p;
    s.value[2 * i + 1] = node.q;
  }
}

void NewtonRaphson::pack(const std::vector<SolverBus>& buses) { specify(buses, nullptr); }

double NewtonRaphson::evaluate_near_packed(const NetworkStructure& structure, const std::vector<Complex>& y,
                                           const VoltageState& state, const VoltageState& near,
                                           const std::vector<Complex>& near_voltages) {
  const int n = structure.node_count();
  for (int i = 0; i < n; ++i) {
    const double vm = state.vm[i];
    voltage_[i] = near.vm[i] > 0 && vm > 0
                      ? times(near_voltages[i], turn_by(state.va[i] - near.va[i])) * (vm / near.vm[i])
                      : std::polar(vm, state.va[i]);
  }
  respecify_dependent(state);
  return evaluate_rows(structure, y);
}

bool NewtonRaphson::near_same_state(const VoltageState& state, const VoltageState& near) {
  // Rounding of a round trip through kV and degrees, far below any change an iteration makes.
  constexpr double kSameState = 1e-13;
  const std::size_t n = state.vm.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double vm = state.vm[i];
    if (vm == 0) continue;  // cut off or dead in both
    // |vm / near − 1| without a division per node.
    const double near_vm = near.vm[i];
    if (!(near_vm > 0 && std::abs(vm - near_vm) <= kSameState * near_vm &&
          std::abs(state.va[i] - near.va[i]) <= kSameState))
      return false;
  }
  return true;
}

double NewtonRaphson::evaluate_from_near_packed(const NetworkStructure& structure, const std::vector<Complex>& y,
                                                const VoltageState& state, const VoltageState& near,
                                                const std::vector<Complex>& near_voltages,
                                                const std::vector<Complex>& near_injections,
                                                const std::vector<double>& near_mismatch,
                                                const std::vector<int>& rows) {
  if (!near_same_state(state, near)) return evaluate_near_packed(structure, y, state, near, near_voltages);
  voltage_ = near_voltages;
  injection_ = near_injections;
  mismatch_ = near_mismatch;
  for (const int i : rows)
    if (state.vm[i] == 0) voltage_[i] = Complex(0, 0);
  respecify_dependent(state);
  for (const int i : rows) evaluate_row(i, structure, y);
  double largest = 0;
  for (const double m : mismatch_) {
    if (!std::isfinite(m)) return NAN;
    largest = std::max(largest, std::abs(m));
  }
  return largest;
}

double NewtonRaphson::take_step_packed(const NetworkStructure& structure, const std::vector<Complex>& y,
                                       VoltageState& state, const std::vector<double>& step) {
  const int n = structure.node_count();
  const std::uint64_t* __restrict mask = specified_.mask.data();
  const double* __restrict d = step.data();
  double* __restrict va = state.va.data();
  double* __restrict vm = state.vm.data();
  double* __restrict v = reinterpret_cast<double*>(voltage_.data());
  // Held unknowns take no step: their angle and voltage stay as they are, bit for bit. A voltage's
  // magnitude is its node's vm (but for rounding), so the new one is the old times e^{Δln V}, as vm.
  const auto step_node = [&](int i) {
    const std::uint64_t free_v = mask[2 * i + 1];
    const double angle = nr_selected(d[2 * i], mask[2 * i]);
    va[i] += angle;
    const Complex turn = turn_by(angle);
    const double re = v[2 * i];
    const double im = v[2 * i + 1];
    double turned_re = re * turn.real() - im * turn.imag();
    double turned_im = re * turn.imag() + im * turn.real();
    if (free_v) {
      const double e = exp_of_step(d[2 * i + 1]);
      vm[i] *= e;
      turned_re *= e;
      turned_im *= e;
    }
    v[2 * i] = turned_re;
    v[2 * i + 1] = turned_im;
  };
  int i = 0;
#ifdef __SSE2__
  // Two nodes at a time with the series of small_steps.h term by term as there (so the same values
  // as step_node's); a pair with a step outside the series' range goes node by node.
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  const __m128d small = _mm_set1_pd(kSmallStep);
  const __m128d half = _mm_set1_pd(1.0 / 2), c6 = _mm_set1_pd(1.0 / 6), c24 = _mm_set1_pd(1.0 / 24),
                c120 = _mm_set1_pd(1.0 / 120), c720 = _mm_set1_pd(1.0 / 720), c5040 = _mm_set1_pd(1.0 / 5040),
                c40320 = _mm_set1_pd(1.0 / 40320);
  for (; i + 1 < n; i += 2) {
    const __m128d mask0 = _mm_loadu_pd(reinterpret_cast<const double*>(mask + 2 * i));
    const __m128d mask1 = _mm_loadu_pd(reinterpret_cast<const double*>(mask + 2 * i + 2));
    const __m128d step0 = _mm_and_pd(_mm_loadu_pd(d + 2 * i), mask0);
    const __m128d step1 = _mm_and_pd(_mm_loadu_pd(d + 2 * i + 2), mask1);
    const __m128d angle = _mm_unpacklo_pd(step0, step1);
    const __m128d log_v = _mm_unpackhi_pd(step0, step1);
    const __m128d in_range = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(angle, magnitude), small),
                                        _mm_cmplt_pd(_mm_and_pd(log_v, magnitude), small));
    if (_mm_movemask_pd(in_range) != 3) {
      step_node(i);
      step_node(i + 1);
      continue;
    }
    const __m128d free_v = _mm_unpackhi_pd(mask0, mask1);
    _mm_storeu_pd(va + i, _mm_add_pd(_mm_loadu_pd(va + i), angle));
    const __m128d a2 = angle * angle;
    // cos: 1 − d²(1/2 − d²(1/24 − d²(1/720 − d²/40320))); sin: d(1 − d²(1/6 − d²(1/120 − d²/5040))).
    const __m128d c = one - a2 * (half - a2 * (c24 - a2 * (c720 - a2 * c40320)));
    const __m128d sn = angle * (one - a2 * (c6 - a2 * (c120 - a2 * c5040)));
    const __m128d v0 = _mm_loadu_pd(v + 2 * i);
    const __m128d v1 = _mm_loadu_pd(v + 2 * i + 2);
    const __m128d re = _mm_unpacklo_pd(v0, v1);
    const __m128d im = _mm_unpackhi_pd(v0, v1);
    __m128d turned_re = re * c - im * sn;
    __m128d turned_im = re * sn + im * c;
    const __m128d& l = log_v;
    const __m128d e =
        one + l * (one + l * (half + l * (c6 + l * (c24 + l * (c120 + l * (c720 + l * (c5040 + l * c40320)))))));
    const __m128d old_vm = _mm_loadu_pd(vm + i);
    const __m128d new_vm = old_vm * e;
    _mm_storeu_pd(vm + i, _mm_or_pd(_mm_and_pd(free_v, new_vm), _mm_andnot_pd(free_v, old_vm)));
    const __m128d by = _mm_or_pd(_mm_and_pd(free_v, e), _mm_andnot_pd(free_v, one));
    turned_re = turned_re * by;
    turned_im = turned_im * by;
    _mm_storeu_pd(v + 2 * i, _mm_unpacklo_pd(turned_re, turned_im));
    _mm_storeu_pd(v + 2 * i + 2, _mm_unpackhi_pd(turned_re, turned_im));
  }
#endif
  for (; i < n; ++i) step_node(i);
  respecify_dependent(state);
  return evaluate_rows(structure, y);
}

double NewtonRaphson::evaluate_at_voltages(const NetworkStructure& structure, const std::vector<Complex>& y,
                                           const std::vector<SolverBus>& buses, const VoltageState& state) {
  specify(buses, &state);
  return evaluate_rows(structure, y);
}

void NewtonRaphson::evaluate_row(int i, const NetworkStructure& structure, const std::vector<Complex>& y) {
  const auto& starts = structure.y_row_starts();
  const int* columns = structure.y_columns().data();
  const auto* yv = reinterpret_cast<const double*>(y.data());
  const auto* v = reinterpret_cast<const double*>(voltage_.data());
  const auto* value = specified_.value.data();
  const auto* mask = specified_.mask.data();
#ifdef __SSE2__
  const __m128d s = nr_row_injection(columns, yv, v, starts[i], starts[i + 1], i);
  _mm_storeu_pd(reinterpret_cast<double*>(&injection_[i]), s);
  const __m128d free = _mm_loadu_pd(reinterpret_cast<const double*>(mask + 2 * i));
  _mm_storeu_pd(&mismatch_[2 * i], _mm_and_pd(_mm_sub_pd(s, _mm_loadu_pd(value + 2 * i)), free));
#else
  const Complex s = nr_row_injection(columns, yv, v, starts[i], starts[i + 1], i);
  injection_[i] = s;
  mismatch_[2 * i] = nr_selected(s.real() - value[2 * i], mask[2 * i]);
  mismatch_[2 * i + 1] = nr_selected(s.imag() - value[2 * i + 1], mask[2 * i + 1]);
#endif
}

double NewtonRaphson::evaluate_rows(const NetworkStructure& structure, const std::vector<Complex>& y) {
  const int n = structure.node_count();
  const int* __restrict starts = structure.y_row_starts().data();
  const int* __restrict columns = structure.y_columns().data();
  const double* __restrict yv = reinterpret_cast<const double*>(y.data());
  const double* __restrict v = reinterpret_cast<const double*>(voltage_.data());
  double* __restrict injection = reinterpret_cast<double*>(injection_.data());
  double* __restrict mismatch = mismatch_.data();
  const double* __restrict value = specified_.value.data();
  const std::uint64_t* __restrict mask = specified_.mask.data();
  // 0·x is 0 for every finite x and NaN otherwise: one sum tells whether every value was finite.
#ifdef __SSE2__
  const __m128d zero = _mm_setzero_pd();
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  __m128d largest = zero;
  __m128d finite = zero;
  for (int i = 0; i < n; ++i) {
    const __m128d s = nr_row_injection(columns, yv, v, starts[i], starts[i + 1], i);
    _mm_storeu_pd(injection + 2 * i, s);
    const __m128d free = _mm_loadu_pd(reinterpret_cast<const double*>(mask + 2 * i));
    const __m128d d = _mm_and_pd(_mm_sub_pd(s, _mm_loadu_pd(value + 2 * i)), free);
    _mm_storeu_pd(mismatch + 2 * i, d);
    finite = _mm_add_pd(finite, _mm_add_pd(_mm_mul_pd(zero, s), _mm_mul_pd(zero, d)));
    largest = _mm_max_pd(largest, _mm_and_pd(d, magnitude));
  }
  const double all_finite = _mm_cvtsd_f64(finite) + _mm_cvtsd_f64(_mm_unpackhi_pd(finite, finite));
  const double most = std::max(_mm_cvtsd_f64(largest), _mm_cvtsd_f64(_mm_unpackhi_pd(largest, largest)));
  return all_finite == 0 ? most : NAN;
#else
  double largest = 0;
  double finite = 0;
  for (int i = 0; i < n; ++i) {
    const Complex s = nr_row_injection(columns, yv, v, starts[i], starts[i + 1], i);
    injection[2 * i] = s.real();
    injection[2 * i + 1] = s.imag();
    const double dp = nr_selected(s.real() - value[2 * i], mask[2 * i]);
    const double dq = nr_selected(s.imag() - value[2 * i + 1], mask[2 * i + 1]);
    mismatch[2 * i] = dp;
    mismatch[2 * i + 1] = dq;
    finite += 0 * s.real() + 0 * s.imag() + 0 * dp + 0 * dq;
    largest = std::max(largest, std::max(std::abs(dp), std::abs(dq)));
  }
  return finite == 0 ? largest : NAN;
#endif
}

void NewtonRaphson::fill_jacobian(const NetworkStructure& structure, const std::vector<Complex>& y,
                                  const std::vector<SolverBus>& buses, const VoltageState& state) {
  const int n = structure.node_count();
  const auto& starts = structure.y_row_starts();
  const auto& columns = structure.y_columns();
  // Rows of held unknowns and entries in held columns are left out of the factorised system, so
  // whatever they hold here is never read.
  auto& blocks = jacobian_;
  for (int i = 0; i < n; ++i) {
    if (!buses[i].theta_free()) continue;
    for (int k = starts[i]; k < starts[i + 1]; ++k) {
      const int j = columns[k];
      const Complex t = times(voltage_[i], std::conj(times(y[k], voltage_[j])));
      if (j != i) {
        blocks.dp_dtheta(k) = t.imag();
        blocks.dq_dtheta(k) = -t.real();
        blocks.dp_dlnv(k) = t.real();
        blocks.dq_dlnv(k) = t.imag();
        continue;
      }
      const auto& bus = buses[i];
      const Complex s = injection_[i];
      const auto share = load_share(bus.characteristic, state.vm[i]);
      blocks.dp_dtheta(k) = -s.imag() + t.imag();
      blocks.dq_dtheta(k) = s.real() - t.real();
      blocks.dp_dlnv(k) = s.real() + t.real() + bus.p_load * share.p_du;
      blocks.dq_dlnv(k) = s.imag() + t.imag() + bus.q_load * share.q_du;
    }
  }
}

LuStatus NewtonRaphson::factorise(const NetworkStructure& structure, const std::vector<Complex>& y,
                                  const std::vector<SolverBus>& buses, const VoltageState& state) {
  const auto selected = reduced_.select(structure, buses);
  if (selected != LuStatus::Ok) return selected;
  fill_jacobian(structure, y, buses, state);
  return reduced_.factor(jacobian_);
}

LuStatus NewtonRaphson::factorise_at(const NetworkStructure& structure, const std::vector<Complex>& y,
                                     const std::vector<SolverBus>& buses, const VoltageState& state) {
  evaluate(structure, y, buses, state);
  return factorise(structure, y, buses, state);
}

const JacobianBlocks& NewtonRaphson::jacobian_at(const NetworkStructure& structure, const std::vector<Complex>& y,
                                                 const std::vector<SolverBus>& buses, const VoltageState& state) {
  evaluate(structure, y, buses, state);
  fill_jacobian(structure, y, buses, state);
  return jacobian_;
}

std::string NewtonRaphson::jacobian_failure(const NetworkStructure& structure, LuStatus status) const {
  return factorisation_failure("матрица Якоби", status, structure.node_number(reduced_.singular_node()));
}

NrOutcome NewtonRaphson::solve(const NetworkStructure& structure, const std::vector<Complex>& y,
                               std::vector<SolverBus>& buses, VoltageState& state, const NrOptions& options) {
  Problem problem{structure, y, buses, state, options};
  NrOutcome out;
  previous_ = state;
  double largest = evaluate(structure, y, buses, state);
  bool keep_factorisation = false;
  for (;;) {
    if (!std::isfinite(largest)) return failed_on_non_finite(problem, out, "нечисловое значение небаланса");
    if (apply_reactive_limits(problem, largest)) keep_factorisation = false;
    out.max_mismatch_pu = largest;
    if (stop_test(largest, options, out)) return out;

    const bool fresh = !keep_factorisation;
    if (fresh) {
      const auto status = factorise(structure, y, buses, state);
      if (status != LuStatus::Ok) {
        out.code = RegimeCode::Failed;
        out.cause = jacobian_failure(structure, status);
        return out;
      }
    }
    const double before = largest;
    if (!newton_step(problem, largest)) {
      out.code = RegimeCode::Failed;
      out.cause = "ошибка решения линейной системы";
      return out;
    }
    ++out.iterations;
    keep_factorisation = kept_factorisation_suffices(fresh, before, largest, options.tolerance_pu);
    if (!std::isfinite(largest)) return failed_on_non_finite(problem, out, "нечисловое значение на итерации");
  }
}

bool NewtonRaphson::apply_reactive_limits(Problem& p, double& largest) {
  const bool small = largest < std::max(p.options.tolerance_pu, kReactiveLimitCheckBelow);
  if (!small || enforce_reactive_limits(p.buses, injection_, p.state, p.options.tolerance_pu) == 0) return false;
  largest = evaluate(p.structure, p.y, p.buses, p.state);
  return true;
}

bool NewtonRaphson::stop_test(double largest, const NrOptions& options, NrOutcome& out) {
  if (largest < options.tolerance_pu) {
    out.code = RegimeCode::Converged;
    return true;
  }
  if (out.iterations >= options.max_iterations) {
    out.code = RegimeCode::NotConverged;
    out.cause = fmt::format("не достигнута точность за {} итераций", options.max_iterations);
    return true;
  }
  if (largest > kDivergedAbove) {
    out.code = RegimeCode::NotConverged;
    out.cause = "итерации расходятся";
    return true;
  }
  return false;
}

bool NewtonRaphson::newton_step(Problem& p, double& largest) {
  const int n = p.structure.node_count();
  for (int r = 0; r < 2 * n; ++r) step_[r] = -mismatch_[r];
  if (reduced_.solve(step_) != LuStatus::Ok) return false;
  previous_.vm = p.state.vm;
  previous_.va = p.state.va;
  const double before = largest;
  // A step that multiplies the mismatch is taken back and halved, a few times at most.
  double share = 1.0;
  for (int halving = 0;; ++halving) {
    for (int i = 0; i < n; ++i) {
      const auto& bus = p.buses[i];
      if (bus.theta_free()) p.state.va[i] = previous_.va[i] + share * step_[2 * i];
      if (bus.v_free()) p.state.vm[i] = previous_.vm[i] * exp_of_step(share * step_[2 * i + 1]);
    }
    // The voltages of the last evaluation are those of previous_ only before the first halving.
    largest = halving == 0 ? evaluate_after_step(p.structure, p.y, p.buses, p.state, step_)
                           : evaluate(p.structure, p.y, p.buses, p.state);
    if (halving == kMaxHalvings || (std::isfinite(largest) && largest <= kGrowthTolerated * before)) return true;
    share *= 0.5;
  }
}

bool NewtonRaphson::kept_factorisation_suffices(bool fresh, double before, double after, double tolerance) {
  const double rate = (fresh ? 2.0 : 1.0) * after / before;
  return rate < kSlowestKeptRate && after * std::pow(rate, kKeptSteps) <= tolerance;
}

NrOutcome NewtonRaphson::failed_on_non_finite(Problem& p, NrOutcome& out, const char* cause) {
  // The last finite iterate stays in place.
  p.state.vm = previous_.vm;
  p.state.va = previous_.va;
  evaluate(p.structure, p.y, p.buses, p.state);
  out.code = RegimeCode::Failed;
  out.cause = cause;
  out.max_mismatch_pu = NAN;
  return out;
}

}  // namespace velto::engine
