#pragma once
// A MATPOWER case as an engine network in physical units, built so that the engine's per-unit model
// of it is the case's own:
//   - kV, MW, Mvar, Ohm, µS; a bus with baseKV 0 gets the common base kCommonBaseKv;
//   - a branch with a tap, a phase shift or ends of different base voltages is a transformer whose
//     ratio combines the nominal ratio with the case's tap and shift (K = U_iq/U_ip = t_b/(τ·f_b));
//     its impedance is referred to the ip side (z·|τ|²);
//   - the case puts half of a transformer's charging at each end, the engine all of it at ip: the
//     iq half becomes a node shunt;
//   - parallel branches (same ip, iq) are numbered by np from 0;
//   - generators become Generator rows with reactive limits wide open; PV buses without an
//     in-service generator become load nodes; buses of type 4 are off;
//   - the case's Vm/Va are the start state.

#include "engine/regime/network.h"
#include "support/matpower/matpower_case.h"

#include <filesystem>

namespace velto::test {

inline constexpr double kCommonBaseKv = 100.0;
inline constexpr double kWideOpenMvar = 99999.0;
// The mismatch tolerance under which results compare to the reference solutions, MW / Mvar.
inline constexpr double kReferenceToleranceMva = 1e-4;

engine::Network to_network(const MatpowerCase& c);

// read_matpower_case + to_network.
engine::Network load_matpower_network(const std::filesystem::path& path);

}  // namespace velto::test
