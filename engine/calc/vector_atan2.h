#pragma once
// atan2 over whole arrays, several elements at a time (two with SSE2, four with AVX2 where the CPU has
// it), for the angles of the fault current columns: libm's atan2 costs more there than everything else
// read. Every element gets the same number whichever width computes it, and the scalar form gives it
// too, so that a cell computed alone equals its column's. Within 2 ulp of a correctly rounded atan2;
// signs of zero, infinities and NaN as std::atan2 treats them.

#include <cstddef>

namespace velto::engine::calc {

double atan2_of(double y, double x);
void atan2_of(const double* y, const double* x, std::size_t n, double* out);

// The angle of re + j·im in degrees, atan2_of(im, re) · 180 / π, and 0 where re² + im² is 0 or not
// finite (where its magnitude reads as 0).
double angle_degrees(double re, double im);
void angles_degrees(const double* re, const double* im, std::size_t n, double* out);

// The widths the arrays can be computed at, for the tests to compare one with another.
enum class AngleLanes { One = 1, Two = 2, Four = 4 };
bool angle_lanes_usable(AngleLanes lanes);
void atan2_of(AngleLanes lanes, const double* y, const double* x, std::size_t n, double* out);
void angles_degrees(AngleLanes lanes, const double* re, const double* im, std::size_t n, double* out);

}  // namespace velto::engine::calc
