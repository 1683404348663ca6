/*
 * Gathers the entry points of the calculation modules into one CalculationHooks value: a single
 * object is passed to each module's install function in turn, and the caller gets the result by
 * value.
 */
#include "engine/calculations/engine_calculations.h"

#include "engine/equivalent/network_equivalencing.h"
#include "engine/idop/idop_calculation.h"
#include "engine/regime/regime_calculation.h"
#include "engine/short_circuit/short_circuit_calculation.h"
#include "engine/trajectory/loading_trajectory.h"

namespace velto::engine {

// Each calculation module adds its entries here, e.g. `hooks.rgm = power_flow::rgm;`.
CalculationHooks engine_calculations() {
  CalculationHooks hooks;
  install_regime_calculations(hooks);
  install_idop_calculation(hooks);
  install_short_circuit_calculation(hooks);
  install_loading_trajectory(hooks);
  install_network_equivalencing(hooks);
  return hooks;
}

}  // namespace velto::engine
