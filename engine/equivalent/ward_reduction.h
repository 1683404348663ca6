#pragma once
// Ward-type reduction of a network's nodal equations Y·V = I (per unit, over a regime structure)
// onto the kept nodes, eliminating a set E:
//   Y′_BB = Y_BB − Y_BE·Y_EE⁻¹·Y_EB          (Kron reduction; only the boundary B, the kept nodes
//                                              that share a branch with E, are changed)
//   ΔI_B  = −Y_BE·Y_EE⁻¹·I_E,  I_E = (Y·V)_E   (the injections of E carried over to the boundary)
// With I_E taken from the solved voltages themselves, the reduced equations hold exactly at that
// regime. ΔY is relative to the full Y_BB; a caller that deletes the branches between B and E adds
// their B-side diagonal terms back. Y_EE is factorised once (sparse LU) and solved for one right-hand side per boundary node.

#include "engine/calc/outcome.h"
#include "engine/regime/branch_admittance.h"
#include "engine/regime/network_structure.h"
#include "engine/regime/sparse_lu.h"

#include <string>
#include <vector>

namespace velto::engine {

struct WardReduction {
  std::vector<int> boundary;          // node indices of B, ascending
  std::vector<Complex> delta_y;       // |B|×|B|, row-major: Y′_BB − Y_BB
  std::vector<Complex> delta_current; // ΔI_B
};

// `eliminate` flags the nodes of E; `y` are Y's values over `structure`, `v` the complex voltages.
// Fails when Y_EE cannot be factorised.
Outcome reduce_network(const NetworkStructure& structure, const std::vector<Complex>& y, const std::vector<Complex>& v,
                       const std::vector<char>& eliminate, WardReduction& out);

}  // namespace velto::engine
