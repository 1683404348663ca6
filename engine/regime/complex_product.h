#pragma once
// a·b by the textbook formula: std::complex's product also mends the infinities of an inf·0, which
// costs a check per product in the loops over nodes and branches; a non-finite result is caught as
// such anyway.

#include <complex>

namespace velto::engine {

inline std::complex<double> times(std::complex<double> a, std::complex<double> b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

}  // namespace velto::engine
