#pragma once
// The workspace calculation nonsymm_shunt: the fault tasks of table nonsym on the model's sequence
// networks (fault_solver.h), results written into nonsym, vetv and node.
//
//   "i"  reads the network and factorises the sequence networks.
//   "a"  calculates every row of nonsym in table order (an empty table is a success). A row's Type
//        is 0 (Thevenin impedances r1, x1, r2, x2, r0, x0 seen from p1, Ohm), 2 (phase A to earth) or
//        4 (three-phase): the fault currents i1, di1, i2, di2, i0, di0 (kA, deg) are written into the
//        row, and into vetv, for every branch, the sequence and phase-A currents at both ends in the
//        ip→iq direction (ia_ip, dia_ip, i1_ip, …, di0_iq) of the last row of Type 2 or 4 (0 when
//        there is none). Every row gets its impedances. node gets vras1, vras1L, delta1: the source
//        voltage c·uhom/√3, c·uhom and 0 of every node in service.
// The factorisations are kept between calls and redone only when the assembled matrices change, so
// a series of tasks on one network costs one solve per sequence and task.
//
// Answer: a sequence whose first element is kShortCircuitSuccess (> 0) or one of the failure codes
// (≤ 0) below; a failure is logged, and the failing row keeps zeros. Only non_symm_type −1000 ("take
// the fault from nonsym") is supported.

#include "engine/api/rastr_types.h"

#include <vector>

namespace velto::engine {

class Workspace;
struct CalculationHooks;

inline constexpr double kFaultFromTable = -1000;

inline constexpr double kShortCircuitSuccess = 1;
inline constexpr double kShortCircuitUnknownType = -1;    // a Type other than 0, 2, 4; or direct mode
inline constexpr double kShortCircuitBadNode = -2;        // the fault node is missing or switched off
inline constexpr double kShortCircuitNotCalculable = -3;  // the network cannot be built or is singular
inline constexpr double kShortCircuitUnknownParam = -4;   // a parameter other than "i" and "a"

std::vector<double> calculate_short_circuits(Workspace& workspace, const NonsymmShuntArgs& args);

// Numeric factorisations of the two sequence networks so far (for tests and benchmarks).
long short_circuit_factorisations(Workspace& workspace);

void install_short_circuit_calculation(CalculationHooks& hooks);

}  // namespace velto::engine
