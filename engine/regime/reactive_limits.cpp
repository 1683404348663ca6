/*
 * Decides from a bus, its injection and its voltage whether the bus must change role, and either
 * applies that decision or only tests it. One rule without side effects serves both the pass that
 * switches buses and the plain check, so the two agree. The prepared check sorts the generator
 * nodes once by role, load type and switch count, and must be prepared again when any of these
 * changes. Buses, injections and voltages are parallel arrays by node, and the injections must
 * belong to the same voltages.
 */
#include "engine/regime/reactive_limits.h"

#include "engine/regime/load_characteristic.h"

namespace velto::engine {

namespace {

// Tested before a switch, so the sixth change is still made and a seventh is not.
constexpr int kMaxSwitches = 6;
// Keeps rounding around the set point from counting as a crossing: with v_set = 1.02, a node at
// its maximum returns only above 1.020001.
constexpr double kVoltageMargin = 1e-6;

enum class Switch { None, ToMax, ToMin, Back };

// The role change the rules call for at node i, if any.
Switch switch_due(const SolverBus& bus, const Complex& injection, double vm, double tolerance_pu) {
  if (!bus.generator || bus.switches >= kMaxSwitches) return Switch::None;
  if (bus.role == BusRole::Voltage) {
    const double q = required_reactive_generation(bus, injection, vm);
    // The tolerance widens the band: with q_max = 0.5 and a tolerance of 0.001, 0.5005 stays and
    // 0.502 switches.
    if (q > bus.q_max + tolerance_pu) return Switch::ToMax;
    if (q < bus.q_min - tolerance_pu) return Switch::ToMin;
    return Switch::None;
  }
  if (bus.role == BusRole::Load && bus.limit != ReactiveLimit::None) {
    const bool back = bus.limit == ReactiveLimit::AtMax ? vm > bus.v_set + kVoltageMargin
                                                         : vm < bus.v_set - kVoltageMargin;
    return back ? Switch::Back : Switch::None;
  }
  return Switch::None;
}

}  // namespace

double required_reactive_generation(const SolverBus& bus, const Complex& injection, double vm) {
  return injection.imag() + bus.q_load * load_share(bus.characteristic, vm).q;
}

// Injections are not recomputed here, so after a nonzero return the caller has to evaluate them
// again before relying on them.
int enforce_reactive_limits(std::vector<SolverBus>& buses, const std::vector<Complex>& injections,
                            VoltageState& state, double tolerance_pu) {
  int changed = 0;
  for (std::size_t i = 0; i < buses.size(); ++i) {
    auto& bus = buses[i];
    switch (switch_due(bus, injections[i], state.vm[i], tolerance_pu)) {
      case Switch::None:
        // Continues the loop over the buses, passing over both counters below.
        continue;
      case Switch::ToMax:
        bus.role = BusRole::Load;
        bus.limit = ReactiveLimit::AtMax;
        bus.q_gen = bus.q_max;
        break;
      case Switch::ToMin:
        bus.role = BusRole::Load;
        bus.limit = ReactiveLimit::AtMin;
        bus.q_gen = bus.q_min;
        break;
      case Switch::Back:
        bus.role = BusRole::Voltage;
        bus.limit = ReactiveLimit::None;
        // A held voltage gets no Newton correction, so it has to be put on the set point here.
        state.vm[i] = bus.v_set;
        break;
    }
    ++bus.switches;
    ++changed;
  }
  return changed;
}

bool reactive_limits_hold(const std::vector<SolverBus>& buses, const std::vector<int>& generator_nodes,
                          const std::vector<Complex>& injections, const VoltageState& state, double tolerance_pu) {
  for (const int i : generator_nodes)
    if (switch_due(buses[i], injections[i], state.vm[i], tolerance_pu) != Switch::None) return false;
  return true;
}

void ReactiveLimitCheck::prepare(const std::vector<SolverBus>& buses, const std::vector<int>& generator_nodes,
                                 double tolerance_pu) {
  bounds_.clear();
  others_.clear();
  tolerance_pu_ = tolerance_pu;
  for (const int i : generator_nodes) {
    const auto& bus = buses[i];
    if (!bus.generator || bus.switches >= kMaxSwitches) continue;  // never switches
    if (bus.role == BusRole::Voltage && !voltage_dependent(bus.characteristic)) {
      // required_reactive_generation with f_Q = 1, and the bounds of switch_due.
      bounds_.push_back({i, bus.q_load, bus.q_max + tolerance_pu, bus.q_min - tolerance_pu});
      continue;
    }
    // Nodes already at a limit and those with voltage-dependent loads need the full rule at each
    // state.
    others_.push_back(i);
  }
}

bool ReactiveLimitCheck::hold(const std::vector<SolverBus>& buses, const std::vector<Complex>& injections,
                              const VoltageState& state) const {
  for (const auto& b : bounds_) {
    const double q = injections[b.node].imag() + b.q_load;  // f_Q = 1 exactly
    // Strict comparisons, as in the full rule: a value exactly on a bound does not switch.
    if (q > b.above || q < b.below) return false;
  }
  for (const int i : others_)
    if (switch_due(buses[i], injections[i], state.vm[i], tolerance_pu_) != Switch::None) return false;
  return true;
}

std::vector<int> generator_nodes_of(const std::vector<SolverBus>& buses) {
  std::vector<int> out;
  for (std::size_t i = 0; i < buses.size(); ++i)
    if (buses[i].generator) out.push_back(static_cast<int>(i));
  return out;
}

}  // namespace velto::engine
