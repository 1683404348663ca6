#include "engine/regime/newton_raphson.h"

#include "engine/regime/complex_product.h"
#include "engine/regime/load_characteristic.h"
#include "engine/regime/reactive_limits.h"
#include "engine/regime/small_steps.h"

#include <fmt/format.h>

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

constexpr std::uint8_t kPackedThetaFree = 1;
constexpr std::uint8_t kPackedVFree = 2;
constexpr std::uint8_t kPackedDependent = 4;

NrNodeSpecified nr_packed_specified(std::uint8_t flags, double p, double q, const SolverBus& bus, double vm) {
  if (flags & kPackedDependent) return nr_specified_of(bus, vm);
  return {(flags & kPackedThetaFree) != 0, (flags & kPackedVFree) != 0, p, q};
}

// Each node's free unknowns and specified injections from the packed node data.
template <class Packed>
auto nr_packed_specified_of(const Packed& packed) {
  return [&packed](int i, double vm) {
    return nr_packed_specified(packed.flags[i], packed.p[i], packed.q[i], (*packed.buses)[i], vm);
  };
}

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

void NewtonRaphson::pack(const std::vector<SolverBus>& buses) {
  const std::size_t n = buses.size();
  packed_.buses = &buses;
  packed_.flags.resize(n);
  packed_.p.resize(n);
  packed_.q.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& bus = buses[i];
    const bool dependent = voltage_dependent(bus.characteristic);
    packed_.flags[i] = static_cast<std::uint8_t>((bus.theta_free() ? kPackedThetaFree : 0) |
                                                 (bus.v_free() ? kPackedVFree : 0) | (dependent ? kPackedDependent : 0));
    // At f = 1 the products are exact, so these equal specified_of's sums bit for bit.
    const auto specified = nr_specified_of(bus, 1.0);
    packed_.p[i] = specified.p;
    packed_.q[i] = specified.q;
  }
}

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
  return evaluate_rows(structure, y, state, nr_packed_specified_of(packed_));
}

double NewtonRaphson::evaluate_from_near_packed(const NetworkStructure& structure, const std::vector<Complex>& y,
                                                const VoltageState& state, const VoltageState& near,
                                                const std::vector<Complex>& near_voltages,
                                                const std::vector<Complex>& near_injections,
                                                const std::vector<double>& near_mismatch,
                                                const std::vector<int>& rows) {
  // Rounding of a round trip through kV and degrees, far below any change an iteration makes.
  constexpr double kSameState = 1e-13;
  const int n = structure.node_count();
  for (int i = 0; i < n; ++i) {
    const double vm = state.vm[i];
    if (vm == 0) continue;  // cut off (listed) or dead in both
    if (!(near.vm[i] > 0 && std::abs(vm / near.vm[i] - 1) <= kSameState &&
          std::abs(state.va[i] - near.va[i]) <= kSameState))
      return evaluate_near_packed(structure, y, state, near, near_voltages);
  }
  voltage_ = near_voltages;
  injection_ = near_injections;
  mismatch_ = near_mismatch;
  for (const int i : rows)
    if (state.vm[i] == 0) voltage_[i] = Complex(0, 0);
  const auto specified = nr_packed_specified_of(packed_);
  for (const int i : rows) evaluate_row(i, structure, y, state, specified);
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
  const auto* flags = packed_.flags.data();
  for (int i = 0; i < n; ++i) {
    const std::uint8_t f = flags[i];
    if (!(f & kPackedThetaFree)) continue;
    const double d = step[2 * i];
    state.va[i] += d;
    const Complex turned = times(voltage_[i], turn_by(d));
    if (f & kPackedVFree) {
      state.vm[i] *= exp_of_step(step[2 * i + 1]);
      voltage_[i] = turned * (state.vm[i] / std::sqrt(std::norm(voltage_[i])));
    } else {
      voltage_[i] = turned;
    }
  }
  return evaluate_rows(structure, y, state, nr_packed_specified_of(packed_));
}

double NewtonRaphson::evaluate_at_voltages(const NetworkStructure& structure, const std::vector<Complex>& y,
                                           const std::vector<SolverBus>& buses, const VoltageState& state) {
  return evaluate_rows(structure, y, state, [&buses](int i, double vm) { return nr_specified_of(buses[i], vm); });
}

template <class Specified>
double NewtonRaphson::evaluate_row(int i, const NetworkStructure& structure, const std::vector<Complex>& y,
                                   const VoltageState& state, const Specified& specified) {
  const auto& starts = structure.y_row_starts();
  const auto& columns = structure.y_columns();
  double re = 0;
  double im = 0;
  for (int k = starts[i]; k < starts[i + 1]; ++k) {
    const Complex a = y[k];
    const Complex v = voltage_[columns[k]];
    re += a.real() * v.real() - a.imag() * v.imag();
    im += a.real() * v.imag() + a.imag() * v.real();
  }
  const Complex s = times(voltage_[i], Complex(re, -im));
  injection_[i] = s;
  const NrNodeSpecified node = specified(i, state.vm[i]);
  const double dp = node.theta_free ? s.real() - node.p : 0.0;
  const double dq = node.v_free ? s.imag() - node.q : 0.0;
  mismatch_[2 * i] = dp;
  mismatch_[2 * i + 1] = dq;
  const double m = std::max(std::abs(dp), std::abs(dq));
  return std::isfinite(m) && std::isfinite(s.real()) && std::isfinite(s.imag()) ? m : NAN;
}

template <class Specified>
double NewtonRaphson::evaluate_rows(const NetworkStructure& structure, const std::vector<Complex>& y,
                                    const VoltageState& state, const Specified& specified) {
  const int n = structure.node_count();
  double largest = 0;
  bool finite = true;
  for (int i = 0; i < n; ++i) {
    const double m = evaluate_row(i, structure, y, state, specified);
    if (std::isnan(m)) finite = false;
    else largest = std::max(largest, m);
  }
  return finite ? largest : NAN;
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
      const Complex t = voltage_[i] * std::conj(y[k] * voltage_[j]);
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
