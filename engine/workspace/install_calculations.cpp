#include "engine/workspace/calculation_hooks.h"

namespace velto::engine {

// Each calculation module adds its entries here, e.g. `hooks.rgm = power_flow::rgm;`.
void install_calculations(CalculationHooks& /*hooks*/) {}

}  // namespace velto::engine
