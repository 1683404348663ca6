#pragma once
// The workspace calculation ekv: Ward-type equivalencing of the nodes marked sel at the regime in the
// tables (ward_reduction.h).
//
// E is the set of marked nodes in service with supply, base nodes excepted (each kept with a log
// line). The boundary B, the kept nodes adjacent to E, receives:
//   - equivalent branches: for each pair of B, a line whose series admittance is −ΔY_ij (the mean of
//     ΔY_ij and ΔY_ji, so phase-shift asymmetry inside E is lost), numbered with the next free np of
//     the pair; pairs with |z| above kEquivalentBranchCutoffPu (p.u. on 100 MVA and the ends'
//     uhom) are dropped — their weak coupling is left out, the shunts below still count it;
//   - shunts: the rest of each diagonal, ΔY_ii + Σ_j ΔY_ij, added to gsh / bsh;
//   - loads: the carried injection ΔS = V·conj(ΔI) subtracted from pn / qn (divided by the load
//     characteristic's share at the present voltage, so that the load drawn there changes by ΔS).
// The E nodes, their branches and their Generator rows are deleted; generator voltage control inside
// E is lost. The regime is not recalculated. Without marked nodes nothing changes. A regime that
// has not been calculated (a node of E or B with vras 0) or a singular Y_EE raises.

#include <string>

namespace velto::engine {

class Workspace;
struct CalculationHooks;

inline constexpr double kEquivalentBranchCutoffPu = 20.0;

void equivalence_network(Workspace& workspace, const std::string& param);

void install_network_equivalencing(CalculationHooks& hooks);

}  // namespace velto::engine
