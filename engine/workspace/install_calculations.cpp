#include "engine/workspace/calculation_hooks.h"

#include "engine/idop/idop_calculation.h"
#include "engine/regime/regime_calculation.h"

namespace velto::engine {

// Each calculation module adds its entries here, e.g. `hooks.rgm = power_flow::rgm;`.
void install_calculations(CalculationHooks& hooks) {
  install_regime_calculations(hooks);
  install_idop_calculation(hooks);
}

}  // namespace velto::engine
