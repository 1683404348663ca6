#include "engine/regime/regime_model.h"

#include "engine/regime/network_input_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto::engine {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// A generator node counts as held at a limit (current-state start) when its voltage is this far off
// its set point, per unit.
constexpr double kOffSetPoint = 1e-5;

// A generator node whose voltage is off its set point and whose stored reactive generation is at a
// limit is held at that limit; answers whether it is.
bool hold_stored_limit(SolverBus& bus, const NetworkNode& node, double vm) {
  if (bus.role != BusRole::Voltage || std::abs(vm - bus.v_set) <= kOffSetPoint) return false;
  const double q = node.gen_mvar / kBaseMva;
  constexpr double kAtLimit = 1e-6;
  if (q >= bus.q_max - kAtLimit) {
    bus.limit = ReactiveLimit::AtMax;
    bus.q_gen = bus.q_max;
  } else if (q <= bus.q_min + kAtLimit) {
    bus.limit = ReactiveLimit::AtMin;
    bus.q_gen = bus.q_min;
  } else {
    return false;
  }
  bus.role = BusRole::Load;
  return true;
}

}  // namespace

Outcome RegimeModel::build(const Network& network, StartMode start) {
  if (!structure_.matches(network)) {
    islands_.forget();
    closed_.clear();
    assembled_for_ = -1;
    generators_mapped_for_ = -1;
    if (auto built = structure_.build(network); !built) return built;
    newton_.prepare(structure_);
    ++structure_version_;
  }
  if (auto checked = check_values(network); !checked) return checked;
  sum_generators(network);
  unsupplied_ = islands_.find(network, structure_, supplied_);
  if (std::find(supplied_.begin(), supplied_.end(), 1) == supplied_.end())
    return Outcome::failure("ни один узел не под напряжением: в сети нет включённого базисного узла");
  assemble_admittances(network);
  set_roles_and_start(network, start);
  return Outcome::success();
}

Outcome RegimeModel::check_values(const Network& network) const {
  // The common case, every value sound, in one pass of sums without a branch per value: a sum is
  // finite when its terms are (and an overflow of finite terms only sends the check to the search for
  // the first fault, which then finds none).
  // Four running sums of short terms: one long chain of dependent additions would set the pace.
  double sums[4] = {0, 0, 0, 0};
  bool nominal_set = true;
  for (const auto& n : network.nodes) {
    if (!n.in_service) continue;
    sums[0] += (n.nominal_kv + n.load_mw) + (n.load_mvar + n.gen_mw);
    sums[1] += (n.gen_mvar + n.setpoint_kv) + (n.qmin + n.qmax);
    sums[2] += (n.shunt_g_us + n.shunt_b_us) + (n.voltage_kv + n.angle_deg);
    nominal_set &= n.nominal_kv > 0;
  }
  for (const auto& b : network.branches) {
    if (branch_state_of(b.state) == BranchState::Off) continue;
    sums[3] += (b.r_ohm + b.x_ohm) + (b.g_us + b.b_us) + (b.ratio + b.ratio_im);
  }
  for (const auto& g : network.generators)
    if (g.in_service) sums[0] += g.p_mw + g.qmin_mvar + g.qmax_mvar;
  const double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  if (std::isfinite(sum) && nominal_set) return Outcome::success();
  return first_faulty_value(network);
}

Outcome RegimeModel::first_faulty_value(const Network& network) const {
  if (auto numbers = first_non_number(network); !numbers) return numbers;
  for (const auto& n : network.nodes) {
    if (n.in_service && n.nominal_kv <= 0)
      return Outcome::failure(fmt::format("узел {}: не задано номинальное напряжение", n.number));
  }
  return Outcome::success();
}

void RegimeModel::sum_generators(const Network& network) {
  const int n = structure_.node_count();
  // The generators' nodes are cleared and summed, the others keep none. Those of the last build's
  // generators are cleared first, as their nodes may have none now.
  generation_.resize(n);
  for (const int i : generator_nodes_)
    if (i >= 0 && i < n) generation_[i] = {};
  // The lookups by number are kept while the structure and the generators' nodes stay.
  const bool mapped = generators_mapped_for_ == structure_version_ &&
                      generator_node_numbers_.size() == network.generators.size();
  generator_nodes_.resize(network.generators.size());
  generator_node_numbers_.resize(network.generators.size());
  generators_mapped_for_ = structure_version_;
  for (std::size_t g = 0; g < network.generators.size(); ++g) {
    const auto& gen = network.generators[g];
    if (!mapped || generator_node_numbers_[g] != gen.node) {
      generator_nodes_[g] = structure_.node_index(gen.node);
      generator_node_numbers_[g] = gen.node;
    }
    if (generator_nodes_[g] >= 0) generation_[generator_nodes_[g]] = {};
  }
  for (std::size_t g = 0; g < network.generators.size(); ++g) {
    const auto& gen = network.generators[g];
    const int i = generator_nodes_[g];
    if (i < 0) continue;
    auto& sum = generation_[i];
    sum.has_generators = true;
    if (!gen.in_service) continue;
    sum.p_mw += gen.p_mw;
    sum.qmin_mvar += gen.qmin_mvar;
    sum.qmax_mvar += gen.qmax_mvar;
  }
}

// Y is assembled in full when the structure is new; afterwards only the rows of nodes whose branches'
// two-ports or shunt changed are summed anew, from their branches in ascending order as the full
// assembly adds them, so that every entry equals the full assembly's bit for bit.
void RegimeModel::assemble_admittances(const Network& network) {
  const int n = structure_.node_count();
  const auto& slots = structure_.branches();
  const bool incremental = assembled_for_ == structure_version_;
  two_ports_.resize(slots.size());
  if (closed_.size() != slots.size()) {
    closed_.assign(slots.size(), {});
    closed_inputs_.assign(slots.size(), {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN});
    flow_constants_.assign(slots.size(), {});
  }
  connections_.resize(slots.size());
  // shunt_scale_[i] is always that of nominal_kv_[i] (0 for 0): worked out again only when it changes.
  nominal_kv_.resize(n, 0.0);
  shunt_scale_.resize(n, 0.0);
  shunts_.resize(n);
  if (row_rewritten_.size() != static_cast<std::size_t>(n)) row_rewritten_.assign(n, 0);
  for (const int i : rewritten_rows_) row_rewritten_[i] = 0;
  rewritten_rows_.clear();
  const auto rewrite = [&](int i) {
    if (row_rewritten_[i]) return;
    row_rewritten_[i] = 1;
    rewritten_rows_.push_back(i);
  };
  for (int i = 0; i < n; ++i) {
    const auto& node = network.nodes[i];
    if (!(node.nominal_kv == nominal_kv_[i])) {
      nominal_kv_[i] = node.nominal_kv;
      shunt_scale_[i] = 1e-6 * (node.nominal_kv * node.nominal_kv) / kBaseMva;
    }
    const Complex shunt = supplied_[i] ? Complex(node.shunt_g_us, -node.shunt_b_us) * shunt_scale_[i] : Complex(0, 0);
    if (incremental && !(shunt == shunts_[i])) rewrite(i);
    shunts_[i] = shunt;
  }
  for (std::size_t b = 0; b < slots.size(); ++b) {
    const auto& s = slots[b];
    const auto& branch = network.branches[b];
    const auto state = branch_state_of(branch.state);
    // An end is connected when the branch is closed there and its node is supplied.
    const bool from_connected = supplied_[s.from] && state != BranchState::Off && state != BranchState::OffAtStart;
    const bool to_connected = supplied_[s.to] && state != BranchState::Off && state != BranchState::OffAtEnd;
    const auto connection = from_connected && to_connected ? BranchState::On
                            : from_connected             ? BranchState::OffAtEnd
                            : to_connected               ? BranchState::OffAtStart
                                                         : BranchState::Off;
    // The closed two-port is recomputed only when the branch's parameters or end voltages change.
    const BranchInputs inputs{branch.r_ohm, branch.x_ohm, branch.g_us,       branch.b_us,
                              branch.ratio, branch.ratio_im, nominal_kv_[s.from], nominal_kv_[s.to]};
    const bool new_inputs = !(inputs == closed_inputs_[b]);
    if (new_inputs) {
      closed_inputs_[b] = inputs;
      closed_[b] = closed_two_port(branch, inputs.from_kv, inputs.to_kv);
      flow_constants_[b] = branch_flow_constants(branch, inputs.from_kv, inputs.to_kv);
    }
    if (incremental && !new_inputs && connection == connections_[b]) continue;
    connections_[b] = connection;
    const TwoPort tp = effective_two_port(closed_[b], connection);
    const auto& old = two_ports_[b];
    if (incremental && !(tp.ff == old.ff && tp.ft == old.ft && tp.tf == old.tf && tp.tt == old.tt)) {
      rewrite(s.from);
      rewrite(s.to);
    }
    two_ports_[b] = tp;
  }
  if (!incremental) {
    y_.assign(structure_.y_size(), Complex(0, 0));
    for (std::size_t b = 0; b < slots.size(); ++b) {
      const auto& s = slots[b];
      const auto& tp = two_ports_[b];
      y_[s.ff] += tp.ff;
      y_[s.ft] += tp.ft;
      y_[s.tf] += tp.tf;
      y_[s.tt] += tp.tt;
    }
    const auto& diagonal = structure_.y_diagonal();
    for (int i = 0; i < n; ++i)
      if (supplied_[i]) y_[diagonal[i]] += shunts_[i];
    assembled_for_ = structure_version_;
    all_rows_rewritten_ = true;
    ++assemblies_;
    return;
  }
  const auto& starts = structure_.y_row_starts();
  const auto& branch_starts = structure_.node_branch_starts();
  const auto& incident = structure_.node_branches();
  const auto& diagonal = structure_.y_diagonal();
  for (const int i : rewritten_rows_) {
    std::fill(y_.begin() + starts[i], y_.begin() + starts[i + 1], Complex(0, 0));
    for (int e = branch_starts[i]; e < branch_starts[i + 1]; ++e) {
      const int b = incident[e];
      const auto& s = slots[b];
      const auto& tp = two_ports_[b];
      if (s.from == i) {
        y_[s.ff] += tp.ff;
        y_[s.ft] += tp.ft;
      } else {
        y_[s.tf] += tp.tf;
        y_[s.tt] += tp.tt;
      }
    }
    if (supplied_[i]) y_[diagonal[i]] += shunts_[i];
  }
  all_rows_rewritten_ = false;
  ++assemblies_;
}

void RegimeModel::set_roles_and_start(const Network& network, StartMode start) {
  const int n = structure_.node_count();
  buses_.resize(n);
  state_.vm.assign(n, 0.0);
  state_.va.assign(n, 0.0);
  held_.clear();
  for (int i = 0; i < n; ++i) {
    const auto& node = network.nodes[i];
    set_role(i, node);
    set_start(i, node, start);
  }
}

void RegimeModel::set_role(int i, const NetworkNode& node) {
  auto& bus = buses_[i];
  bus = SolverBus{};
  if (!supplied_[i]) return;
  const auto& sums = generation_[i];
  const NodeGeneration gen = sums.has_generators ? sums : NodeGeneration{false, node.gen_mw, node.qmin, node.qmax};
  bus.p_gen = gen.p_mw / kBaseMva;
  bus.q_gen = node.gen_mvar / kBaseMva;
  bus.p_load = node.load_mw / kBaseMva;
  bus.q_load = node.load_mvar / kBaseMva;
  bus.characteristic = node.load_characteristic;
  bus.q_min = gen.qmin_mvar / kBaseMva;
  bus.q_max = gen.qmax_mvar / kBaseMva;
  const double setpoint = node.setpoint_kv / node.nominal_kv;
  switch (node_type_of(node.tip)) {
    case NodeType::Base:
      bus.role = BusRole::Slack;
      bus.v_set = setpoint > 0 ? setpoint : 1.0;
      break;
    case NodeType::Generator:
      if (setpoint > 0) {
        bus.role = BusRole::Voltage;
        bus.generator = true;
        bus.v_set = setpoint;
      } else {
        bus.role = BusRole::Load;
      }
      break;
    case NodeType::Load:
      bus.role = BusRole::Load;
      break;
  }
}

void RegimeModel::set_start(int i, const NetworkNode& node, StartMode start) {
  auto& bus = buses_[i];
  if (bus.role == BusRole::Dead) return;
  const double stored = node.voltage_kv / node.nominal_kv;
  const bool has_stored = stored > 0;
  double& vm = state_.vm[i];
  double& va = state_.va[i];
  switch (start) {
    case StartMode::Flat:
      vm = bus.role == BusRole::Load ? 1.0 : bus.v_set;
      va = bus.role == BusRole::Slack ? node.angle_deg * kDegree : 0.0;
      break;
    case StartMode::Stored:
      vm = bus.role == BusRole::Load ? (has_stored ? stored : 1.0) : bus.v_set;
      va = bus.role == BusRole::Slack || has_stored ? node.angle_deg * kDegree : 0.0;
      // A generator stored at a reactive limit away from its set point starts there.
      if (has_stored && bus.role == BusRole::Voltage) {
        const SolverBus holding_set_point = bus;
        if (hold_stored_limit(bus, node, stored)) {
          vm = stored;
          held_.push_back({i, holding_set_point});
        }
      }
      break;
    case StartMode::Current:
      vm = has_stored ? stored : bus.v_set;
      va = node.angle_deg * kDegree;
      hold_stored_limit(bus, node, vm);
      break;
  }
}

void RegimeModel::release_held_limits(const std::vector<int>& nodes) {
  std::erase_if(held_, [&](const HeldLimit& held) {
    if (std::find(nodes.begin(), nodes.end(), held.node) == nodes.end()) return false;
    buses_[held.node] = held.holding_set_point;
    state_.vm[held.node] = held.holding_set_point.v_set;
    return true;
  });
}

}  // namespace velto::engine
