#pragma once
// A MATPOWER case as an engine short-circuit model (the .rst of grid_import). The cases carry no
// short-circuit data, so it is made by fixed rules:
//   - the network is that of to_network (matpower_network.h);
//   - every generator is its subtransient reactance x"d = 0.2 p.u. on its own rating mBase at the
//     node's nominal voltage, r = 0; it has no zero sequence (units are connected through delta
//     windings). A generator without a rating (mBase 0 or missing) contributes no short-circuit
//     current (r = x = 0): rating it at the case's baseMVA would make a tiny unit a large source;
//   - lines: r0 = 3·r, x0 = 3·x, b0 = 0;
//   - transformers (branches with a ratio) are star-earthed on their higher-voltage side (ip when both
//     sides have the same nominal voltage) and delta on the other: out of the zero-sequence series
//     network (sta0 = 1), their impedance referred to that side earths the node (gsh0, bsh0, tip0 = 0);
//   - every other node is not earthed (tip0 = 1).

#include "engine/short_circuit/short_circuit_inputs.h"
#include "support/matpower/matpower_case.h"

#include <cstddef>
#include <vector>

namespace velto::test {

inline constexpr double kSubtransientReactancePu = 0.2;
inline constexpr double kLineZeroSequenceFactor = 3.0;

// `unrated`, when given, receives the gen rows left without a contribution for want of a rating.
engine::ShortCircuitInputs to_short_circuit_inputs(const MatpowerCase& c, std::vector<std::size_t>* unrated = nullptr);

}  // namespace velto::test
