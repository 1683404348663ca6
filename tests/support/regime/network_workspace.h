#pragma once
// Engine workspaces for tests, tools and benchmarks: shipped templates, and a network description
// put into the model tables the way a user's model holds it.

#include "engine/regime/network.h"
#include "engine/workspace/workspace.h"

#include <memory>
#include <string>

namespace velto::test {

// Path of the shipped template of a file kind ("rg2", "sch", ...), as the engine's load takes it.
std::string rastr_template(const std::string& kind);

// Empties the part of the workspace of a model template ("rg2" or "rst") and fills node, vetv,
// Generator, area and com_regim from the network; the regime settings get the mismatch tolerance.
void fill_workspace(engine::IRastr& workspace, const engine::Network& network, double tolerance_mva,
                    const std::string& kind = "rg2");

// A fresh workspace holding the network.
std::unique_ptr<engine::Workspace> workspace_of(const engine::Network& network, double tolerance_mva);

}  // namespace velto::test
