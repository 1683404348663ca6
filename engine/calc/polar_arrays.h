#pragma once
// Polar forms of complex numbers held as arrays of their real and imaginary parts, several elements at
// a time (two with SSE2, four with AVX2 and, for the angles, eight with AVX-512 where the CPU has
// them), for the fault current columns: libm's atan2 element by element cost more there than
// everything else read. Every element gets the same
// number whichever width computes it, and the single-element forms give it too, so that a cell
// computed alone equals its column's.

#include <cstddef>

namespace velto::engine::calc {

// Within 2 ulp of a correctly rounded atan2; signs of zero, infinities and NaN as std::atan2 has them.
double atan2_of(double y, double x);
void atan2_of(const double* y, const double* x, std::size_t n, double* out);

// The angle of re + j·im in degrees, within 3 ulp of atan2(im, re) · 180 / π, and 0 where re² + im² is
// 0 or not finite (where its magnitude reads as 0).
double angle_degrees(double re, double im);
void angles_degrees(const double* re, const double* im, std::size_t n, double* out);

// √(re² + im²), and 0 where that is 0 or not finite.
double magnitude_of(double re, double im);
void magnitudes_of(const double* re, const double* im, std::size_t n, double* out);

// The widths the arrays can be computed at, for the tests to compare one with another.
enum class ArrayLanes { One = 1, Two = 2, Four = 4, Eight = 8 };
bool array_lanes_usable(ArrayLanes lanes);
void atan2_of(ArrayLanes lanes, const double* y, const double* x, std::size_t n, double* out);
void angles_degrees(ArrayLanes lanes, const double* re, const double* im, std::size_t n, double* out);
void magnitudes_of(ArrayLanes lanes, const double* re, const double* im, std::size_t n, double* out);

}  // namespace velto::engine::calc
