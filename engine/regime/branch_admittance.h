#pragma once
// Two-port model of a branch in per unit of the system base (100 MVA) and of its end nodes' nominal
// voltages.
//
// A branch is a π circuit whose series impedance z = r + jx (Ohm, referred to the ip side) lies at the
// ip side, followed by an ideal transformer of complex ratio K = ktr + j·kti = U_iq / U_m at the iq
// side (K = 1 without a transformer). Shunts follow y = g − j·b (µS): a line has half at each end, a
// transformer has all of it at ip. In physical units (Siemens, kV, kA of the single-phase equivalent)
//   I_ip = (y + y_ip)·U_ip − (y / K)·U_iq
//   I_iq = −(y / K̄)·U_ip + (y / |K|² + y_iq)·U_iq,          y = 1 / z,
// and an entry Y_ab becomes Y_ab·U_b,a·U_b,b / S_b in per unit of the node bases U_b.
//
// A branch without impedance (r = x = 0) gets x = 1e-5 p.u. at the ip node voltage. A branch open at
// one end keeps only the shunt seen from its connected end through the series impedance:
//   Y_eq = Y_cc − Y_co·Y_oc / Y_oo   (c connected, o open end).

#include "engine/regime/network.h"

#include <complex>

namespace velto::engine {

using Complex = std::complex<double>;

inline constexpr double kBaseMva = 100.0;
inline constexpr double kZeroImpedancePu = 1e-5;

struct TwoPort {
  Complex ff, ft, tf, tt;
};

// Two-port of the closed branch (both ends connected), per unit on the given end bases.
TwoPort closed_two_port(const NetworkBranch& branch, double from_base_kv, double to_base_kv);

// What the flows of a branch need besides its two-port and end voltages, fixed while its parameters
// and end voltages stay (branch_flows.h).
struct BranchFlowConstants {
  double from_kv = 0, to_kv = 0;  // the ends' base voltages
  double from_amperes = 0, to_amperes = 0;  // amperes per unit of current at each end
  double x_by_z2 = 0;             // x / (r² + x²), 1/Ohm (x that of a branch without impedance)
  bool transformer = false;
  Complex ratio_conj;             // conj(k)
  double inverse_ratio2 = 0;      // 1 / |k|²
  double b = 0;                   // shunt susceptance, S
};

BranchFlowConstants branch_flow_constants(const NetworkBranch& branch, double from_base_kv, double to_base_kv);

// Two-port as the network sees it in the given state: zero when off, only the folded shunt at the
// connected end when open at one end.
TwoPort effective_two_port(const TwoPort& closed, BranchState state);

}  // namespace velto::engine
