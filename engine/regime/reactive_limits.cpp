#include "engine/regime/reactive_limits.h"

#include "engine/regime/load_characteristic.h"

namespace velto::engine {

namespace {

constexpr int kMaxSwitches = 6;
constexpr double kVoltageMargin = 1e-6;

}  // namespace

double required_reactive_generation(const SolverBus& bus, const Complex& injection, double vm) {
  return injection.imag() + bus.q_load * load_share(bus.characteristic, vm).q;
}

int enforce_reactive_limits(std::vector<SolverBus>& buses, const std::vector<Complex>& injections,
                            VoltageState& state, double tolerance_pu) {
  int changed = 0;
  for (std::size_t i = 0; i < buses.size(); ++i) {
    auto& bus = buses[i];
    if (!bus.generator || bus.switches >= kMaxSwitches) continue;
    if (bus.role == BusRole::Voltage) {
      const double q = required_reactive_generation(bus, injections[i], state.vm[i]);
      if (q > bus.q_max + tolerance_pu) {
        bus.limit = ReactiveLimit::AtMax;
        bus.q_gen = bus.q_max;
      } else if (q < bus.q_min - tolerance_pu) {
        bus.limit = ReactiveLimit::AtMin;
        bus.q_gen = bus.q_min;
      } else {
        continue;
      }
      bus.role = BusRole::Load;
    } else if (bus.role == BusRole::Load && bus.limit != ReactiveLimit::None) {
      const bool back = bus.limit == ReactiveLimit::AtMax ? state.vm[i] > bus.v_set + kVoltageMargin
                                                           : state.vm[i] < bus.v_set - kVoltageMargin;
      if (!back) continue;
      bus.role = BusRole::Voltage;
      bus.limit = ReactiveLimit::None;
      state.vm[i] = bus.v_set;
    } else {
      continue;
    }
    ++bus.switches;
    ++changed;
  }
  return changed;
}

}  // namespace velto::engine
