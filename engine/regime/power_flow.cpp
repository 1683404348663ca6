#include "engine/regime/power_flow.h"

#include "engine/regime/branch_flows.h"
#include "engine/regime/load_characteristic.h"
#include "engine/regime/reactive_limits.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

namespace velto::engine {

namespace {

constexpr double kRadianToDegree = 180.0 / std::numbers::pi;

// Splits `total` over parts in proportion to their ranges, offset from their minima; equally when the
// ranges add up to nothing.
double share_of(double total, double min, double max, double sum_min, double sum_max, int count) {
  const double range = sum_max - sum_min;
  if (range > 1e-9) return min + (total - sum_min) * (max - min) / range;
  return total / count;
}

}  // namespace

RegimeReport PowerFlow::solve(Network& network, const RegimeSettings& settings) {
  RegimeReport report;
  if (!(std::isfinite(settings.tolerance_mva) && settings.tolerance_mva > 0)) {
    report.code = RegimeCode::Failed;
    report.cause = fmt::format("недопустимая точность расчёта по небалансу мощности neb_p = {}", settings.tolerance_mva);
    return report;
  }
  if (auto built = model_.build(network, settings.flat_start ? StartMode::Flat : StartMode::Stored); !built) {
    report.code = RegimeCode::Failed;
    report.cause = built.cause();
    return report;
  }
  NrOptions options;
  options.tolerance_pu = settings.tolerance_mva / kBaseMva;
  options.max_iterations = settings.max_iterations;
  const auto outcome = iterate(options, !settings.flat_start);
  report.code = outcome.code;
  report.iterations = outcome.iterations;
  report.max_mismatch_mva = outcome.max_mismatch_pu * kBaseMva;
  report.cause = outcome.cause;
  report.unsupplied_nodes = model_.unsupplied_count();
  if (report.code == RegimeCode::Failed) return report;
  write_back(network);
  compute_branch_flows(model_, branch_flows_);
  return report;
}

void PowerFlow::use_kept_factorisation(bool on) {
  use_kept_ = on;
  if (!on) kept_.forget();
}

NrOutcome PowerFlow::iterate(const NrOptions& options, bool stored_start) {
  auto relation = use_kept_ ? kept_.relate(model_) : KeptFactorisationPath::Relation{};
  // A loop that restores only the branch states starts generators held at the limits the last outage
  // drove them to. Started at their set points, as the reference's are, the outage relates to the
  // reference, and its result does not depend on the outage calculated before it.
  if (!relation.to_release.empty() && stored_start) {
    model_.release_held_limits(relation.to_release);
    relation = kept_.relate(model_);
  }
  // A flat start lies far from the reference's solution, where the kept factors converge slowly.
  if (relation.applies() && stored_start) {
    if (auto outcome = kept_.solve(model_, options)) {
      ++kept_solves_;
      return *outcome;
    }
  }
  auto outcome = model_.newton().solve(model_.structure(), model_.y(), model_.buses(), model_.state(), options);
  // A regime a few branches away from the reference leaves it in place for the next outage.
  if (use_kept_ && !relation.related && outcome.code == RegimeCode::Converged) kept_.keep(model_);
  return outcome;
}

void PowerFlow::write_back(Network& network) {
  const auto& buses = model_.buses();
  const auto& state = model_.state();
  const auto& generation = model_.generation();
  const auto& injections = model_.newton().injections();
  const auto& supplied = model_.supplied();
  // One pass over the node records for both (they are large and the pass waits on memory).
  node_flows_.resize(network.nodes.size());
  for (std::size_t i = 0; i < network.nodes.size(); ++i) {
    auto& node = network.nodes[i];
    const auto& gen = generation[i];
    if (gen.has_generators) {
      node.gen_mw = gen.p_mw;
      node.qmin = gen.qmin_mvar;
      node.qmax = gen.qmax_mvar;
    }
    if (!supplied[i]) {
      node.in_service = false;
      node.voltage_kv = 0;
      node.angle_deg = 0;
      node_flows_[i] = {};
      continue;
    }
    const auto& bus = buses[i];
    node.voltage_kv = state.vm[i] * node.nominal_kv;
    node.angle_deg = state.va[i] * kRadianToDegree;
    const auto share = load_share(bus.characteristic, state.vm[i]);
    if (bus.role == BusRole::Slack) {
      node.gen_mw = (injections[i].real() + bus.p_load * share.p) * kBaseMva;
      node.gen_mvar = (injections[i].imag() + bus.q_load * share.q) * kBaseMva;
    } else if (bus.generator) {
      node.gen_mvar = (bus.role == BusRole::Voltage ? required_reactive_generation(bus, injections[i], state.vm[i])
                                                    : bus.q_gen) * kBaseMva;
    }
    node_flows_[i] = node_flows_of(node, state.vm[i]);
  }
  distribute_to_generators(network);
}

void PowerFlow::distribute_to_generators(Network& network) {
  auto& sums = generator_sums_;
  const auto& nodes_of = model_.generator_nodes();
  const auto& supplied = model_.supplied();
  // Only the generators' nodes are read: those are cleared, not the whole array.
  sums.resize(network.nodes.size());
  for (std::size_t g = 0; g < network.generators.size(); ++g)
    if (nodes_of[g] >= 0) sums[nodes_of[g]] = {};
  for (std::size_t g = 0; g < network.generators.size(); ++g) {
    const auto& gen = network.generators[g];
    const int i = nodes_of[g];
    if (i < 0 || !gen.in_service || !supplied[i]) continue;
    auto& s = sums[i];
    ++s.count;
    s.qmin += gen.qmin_mvar;
    s.qmax += gen.qmax_mvar;
    s.pmin += gen.pmin_mw;
    s.pmax += gen.pmax_mw;
  }
  const auto& buses = model_.buses();
  for (std::size_t g = 0; g < network.generators.size(); ++g) {
    auto& gen = network.generators[g];
    const int i = nodes_of[g];
    if (i < 0 || !gen.in_service || !supplied[i]) {
      gen.q_mvar = 0;
      continue;
    }
    const auto& s = sums[i];
    const auto& node = network.nodes[i];
    gen.q_mvar = share_of(node.gen_mvar, gen.qmin_mvar, gen.qmax_mvar, s.qmin, s.qmax, s.count);
    if (buses[i].role == BusRole::Slack)
      gen.p_mw = share_of(node.gen_mw, gen.pmin_mw, gen.pmax_mw, s.pmin, s.pmax, s.count);
  }
}

NodeFlows PowerFlow::node_flows_of(const NetworkNode& node, double vm) {
  const auto share = load_share(node.load_characteristic, vm);
  const double kv2 = node.voltage_kv * node.voltage_kv;
  NodeFlows out;
  out.load_mw = node.load_mw * share.p;
  out.load_mvar = node.load_mvar * share.q;
  out.shunt_mw = node.shunt_g_us * 1e-6 * kv2;
  out.shunt_mvar = node.shunt_b_us * 1e-6 * kv2;
  return out;
}

}  // namespace velto::engine
