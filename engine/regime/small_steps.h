#pragma once
// e^{jd} and e^d for the small steps of an iteration near its solution, by their Taylor series where
// these are exact to rounding (|d| < 1/64: the first term left out is below 1e-19 of the result);
// by the library functions otherwise. A step of 10⁻⁴ does not need the full argument reduction of
// sin, cos and exp at every node.

#include <cmath>
#include <complex>

namespace velto::engine {

inline constexpr double kSmallStep = 1.0 / 64;

inline std::complex<double> turn_by(double d) {
  if (!(std::abs(d) < kSmallStep)) return std::polar(1.0, d);
  const double d2 = d * d;
  const double c = 1 - d2 / 2 * (1 - d2 / 12 * (1 - d2 / 30 * (1 - d2 / 56)));
  const double s = d * (1 - d2 / 6 * (1 - d2 / 20 * (1 - d2 / 42)));
  return {c, s};
}

inline double exp_of_step(double d) {
  if (!(std::abs(d) < kSmallStep)) return std::exp(d);
  return 1 + d * (1 + d / 2 * (1 + d / 3 * (1 + d / 4 * (1 + d / 5 * (1 + d / 6 * (1 + d / 7 * (1 + d / 8)))))));
}

}  // namespace velto::engine
