#pragma once
// e^{jd} and e^d for the small steps of an iteration near its solution, by their Taylor series where
// these are exact to rounding (|d| < 1/64: the first term left out is below 1e-19 of the result);
// by the library functions otherwise. A step of 10⁻⁴ does not need the full argument reduction of
// sin, cos and exp at every node.

#include <cmath>
#include <complex>

namespace velto::engine {

inline constexpr double kSmallStep = 1.0 / 64;

// The series in Horner form with the reciprocal factorials as constants: a division by a constant
// stays a division (tens of cycles) unless its reciprocal is exact, and these run at every node of
// every step.
inline std::complex<double> turn_by(double d) {
  if (!(std::abs(d) < kSmallStep)) return std::polar(1.0, d);
  const double d2 = d * d;
  const double c = 1 - d2 * (1.0 / 2 - d2 * (1.0 / 24 - d2 * (1.0 / 720 - d2 * (1.0 / 40320))));
  const double s = d * (1 - d2 * (1.0 / 6 - d2 * (1.0 / 120 - d2 * (1.0 / 5040))));
  return {c, s};
}

inline double exp_of_step(double d) {
  if (!(std::abs(d) < kSmallStep)) return std::exp(d);
  return 1 + d * (1 + d * (1.0 / 2 + d * (1.0 / 6 + d * (1.0 / 24 + d * (1.0 / 120 + d * (1.0 / 720 +
                   d * (1.0 / 5040 + d * (1.0 / 40320))))))));
}

}  // namespace velto::engine
