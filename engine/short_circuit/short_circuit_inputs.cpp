/*
 * Fills the inputs from the tables in two layers: first the regime's network, then vectors beside
 * it whose index i belongs to the same node, branch or generator. The solver relies on that
 * pairing, so rows must not be skipped or reordered here.
 */
#include "engine/short_circuit/short_circuit_inputs.h"

#include "engine/calc/column_access.h"
#include "engine/regime/regime_tables.h"

namespace velto::engine {

void read_short_circuit_inputs(const TableStore& store, ShortCircuitInputs& inputs) {
  using calc::read_column;
  using calc::read_column_by;
  read_network(store, inputs.network);

  const Table& nodes = store.table("node");
  inputs.nodes.resize(nodes.rows());
  // The flag is the inverse of the column: tip0 = 0 gives earthed = true, and any other value
  // gives false.
  read_column_by(nodes, "tip0", 0, [&](std::size_t i, double v) { inputs.nodes[i].earthed = v == 0; });
  read_column(nodes, "gsh0", inputs.nodes, &ZeroSequenceNode::g_us, 0.0);
  read_column(nodes, "bsh0", inputs.nodes, &ZeroSequenceNode::b_us, 0.0);

  const Table& branches = store.table("vetv");
  inputs.branches.resize(branches.rows());
  read_column(branches, "r0", inputs.branches, &ZeroSequenceBranch::r_ohm, 0.0);
  read_column(branches, "x0", inputs.branches, &ZeroSequenceBranch::x_ohm, 0.0);
  read_column(branches, "b0", inputs.branches, &ZeroSequenceBranch::b_us, 0.0);
  read_column_by(branches, "sta0", 0, [&](std::size_t i, double v) { inputs.branches[i].in_service = v == 0; });

  // Sized from the network and not from the table, so read_network must have run first; without a
  // Generator table the reads below are skipped.
  inputs.generators.resize(inputs.network.generators.size());
  if (const Table* generators = store.find_table("Generator")) {
    read_column(*generators, "r", inputs.generators, &GeneratorImpedance::r_ohm, 0.0);
    read_column(*generators, "x", inputs.generators, &GeneratorImpedance::x_ohm, 0.0);
    read_column(*generators, "r0", inputs.generators, &GeneratorImpedance::r0_ohm, 0.0);
    read_column(*generators, "x0", inputs.generators, &GeneratorImpedance::x0_ohm, 0.0);
  }
}

}  // namespace velto::engine
