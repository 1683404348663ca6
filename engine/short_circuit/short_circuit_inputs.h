#pragma once
// What a short-circuit calculation reads of a model: the network as the regime reads it (node, vetv,
// Generator) and, row by row beside it, the zero-sequence data and the generators' impedances.

#include "engine/regime/network.h"
#include "engine/store/table_store.h"

#include <vector>

namespace velto::engine {

// vetv: r0, x0 (Ohm), b0 (µS, < 0 capacitive), sta0 (0 in the zero-sequence network).
struct ZeroSequenceBranch {
  double r_ohm = 0;
  double x_ohm = 0;
  double b_us = 0;
  bool in_service = true;

  bool operator==(const ZeroSequenceBranch&) const = default;
};

// node: tip0 (0 earthed neutral, 1 isolated) and the earthing admittance gsh0, bsh0 (µS, y = g − j·b).
struct ZeroSequenceNode {
  bool earthed = true;
  double g_us = 0;
  double b_us = 0;

  bool operator==(const ZeroSequenceNode&) const = default;
};

// Generator: r, x (positive and negative sequence) and r0, x0 (zero sequence), Ohm.
struct GeneratorImpedance {
  double r_ohm = 0;
  double x_ohm = 0;
  double r0_ohm = 0;
  double x0_ohm = 0;

  bool operator==(const GeneratorImpedance&) const = default;
};

struct ShortCircuitInputs {
  Network network;
  std::vector<ZeroSequenceNode> nodes;          // one per network node
  std::vector<ZeroSequenceBranch> branches;     // one per network branch
  std::vector<GeneratorImpedance> generators;   // one per network generator

  bool operator==(const ShortCircuitInputs&) const = default;
};

// Fills `inputs` from the tables, reusing its storage. Raises RastrEngineError when node or vetv is
// missing; columns a model lacks read as 0 (tip0 as earthed, sta0 as in service).
void read_short_circuit_inputs(const TableStore& store, ShortCircuitInputs& inputs);

}  // namespace velto::engine
