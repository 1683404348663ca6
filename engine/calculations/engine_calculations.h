#pragma once
// Every calculation module of the engine, as the hooks a new workspace is made with:
//   Workspace ws(engine_calculations());

#include "engine/workspace/calculation_hooks.h"

namespace velto::engine {

CalculationHooks engine_calculations();

}  // namespace velto::engine
