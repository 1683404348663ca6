#pragma once
// Static load characteristics: the load drawn at voltage u = V / uhom as a share of its nominal value.
//   nsx 0 (and unknown numbers): constant power, f(u) = 1.
//   nsx 1: P·(0.83 − 0.3u + 0.47u²), Q·(3.7 − 7u + 4.3u²).
//   nsx 2: P·(0.83 − 0.3u + 0.47u²), Q·(4.9 − 10.1u + 6.2u²).
// Below u = 0.7 both polynomials give way to constant impedance, f(u) = f(0.7)·(u / 0.7)², which
// keeps the load continuous and makes it vanish with the voltage.

#include <cstdint>

namespace velto::engine {

struct LoadShare {
  double p = 1;      // P(u) / P_nom
  double q = 1;      // Q(u) / Q_nom
  double p_du = 0;   // u·dP/du / P_nom
  double q_du = 0;   // u·dQ/du / Q_nom
};

// True when the characteristic depends on the voltage.
inline bool voltage_dependent(std::int64_t characteristic) { return characteristic == 1 || characteristic == 2; }

// The share of a voltage-dependent characteristic (nsx 1 or 2).
LoadShare dependent_load_share(std::int64_t characteristic, double u);

// Inline, as the mismatch evaluation asks it of every node and most loads are of constant power.
inline LoadShare load_share(std::int64_t characteristic, double u) {
  return voltage_dependent(characteristic) ? dependent_load_share(characteristic, u) : LoadShare{};
}

}  // namespace velto::engine
