/*
 * Builds a short-circuit model on top of the load-flow one: fill_workspace first loads the network
 * under the "rst" prefix, then the zero-sequence and generator impedance columns are laid over the
 * node, vetv and Generator tables. Each column is written whole from the matching input list.
 * short_circuit_workspace_of wraps the same filling around a newly made workspace and hands over
 * its ownership.
 */
#include "engine/calculations/engine_calculations.h"
#include "support/regime/short_circuit_workspace.h"

#include "support/regime/network_workspace.h"

namespace velto::test {

namespace {

// Entry i of the column comes from record i, so the input lists must stand in the order of the
// table's rows.
template <class Record, class Get>
void put(engine::Table& table, const char* column, const std::vector<Record>& records, Get get) {
  std::vector<double> values(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) values[i] = get(records[i]);
  table.set_numbers(column, values);
}

}  // namespace

void fill_short_circuit_workspace(engine::Workspace& workspace, const engine::ShortCircuitInputs& inputs,
                                  double tolerance_mva) {
  using namespace engine;
  fill_workspace(workspace, inputs.network, tolerance_mva, "rst");
  Table& node = workspace.table("node");
  // Earthed gives 0 and unearthed 1, the reverse of the bool.
  put(node, "tip0", inputs.nodes, [](const ZeroSequenceNode& n) { return n.earthed ? 0.0 : 1.0; });
  put(node, "gsh0", inputs.nodes, [](const ZeroSequenceNode& n) { return n.g_us; });
  put(node, "bsh0", inputs.nodes, [](const ZeroSequenceNode& n) { return n.b_us; });
  Table& vetv = workspace.table("vetv");
  put(vetv, "r0", inputs.branches, [](const ZeroSequenceBranch& b) { return b.r_ohm; });
  put(vetv, "x0", inputs.branches, [](const ZeroSequenceBranch& b) { return b.x_ohm; });
  put(vetv, "b0", inputs.branches, [](const ZeroSequenceBranch& b) { return b.b_us; });
  // State columns count the other way round from in_service: 0 is switched on, 1 is switched off.
  put(vetv, "sta0", inputs.branches, [](const ZeroSequenceBranch& b) { return b.in_service ? 0.0 : 1.0; });
  Table& generators = workspace.table("Generator");
  put(generators, "r", inputs.generators, [](const GeneratorImpedance& g) { return g.r_ohm; });
  put(generators, "x", inputs.generators, [](const GeneratorImpedance& g) { return g.x_ohm; });
  put(generators, "r0", inputs.generators, [](const GeneratorImpedance& g) { return g.r0_ohm; });
  put(generators, "x0", inputs.generators, [](const GeneratorImpedance& g) { return g.x0_ohm; });
}

std::unique_ptr<engine::Workspace> short_circuit_workspace_of(const engine::ShortCircuitInputs& inputs,
                                                             double tolerance_mva) {
  auto ws = std::make_unique<engine::Workspace>(engine::engine_calculations());
  fill_short_circuit_workspace(*ws, inputs, tolerance_mva);
  return ws;
}

}  // namespace velto::test
