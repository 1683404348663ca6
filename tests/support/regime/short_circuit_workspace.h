#pragma once
// Engine short-circuit models (.rst tables) for tests, tools and benchmarks.

#include "engine/short_circuit/short_circuit_inputs.h"
#include "engine/workspace/workspace.h"

#include <memory>

namespace velto::test {

// Empties the rst part of the workspace and fills it with the network and its zero-sequence and
// generator data (node tip0, gsh0, bsh0; vetv r0, x0, b0, sta0; Generator r, x, r0, x0); the regime
// settings get the mismatch tolerance.
void fill_short_circuit_workspace(engine::Workspace& workspace, const engine::ShortCircuitInputs& inputs,
                                  double tolerance_mva = 1.0);

// A fresh workspace holding the short-circuit model.
std::unique_ptr<engine::Workspace> short_circuit_workspace_of(const engine::ShortCircuitInputs& inputs,
                                                             double tolerance_mva = 1.0);

}  // namespace velto::test
