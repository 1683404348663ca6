#pragma once
// Fixed text forms of numbers: what the user sees and what stored files hold.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace velto::text {

// Shortest text that reads back to the same double, in the form the program writes everywhere:
// "0.5", "1.0", "100000000.0", "-0.0", "1e+16", "1.5e-05", "nan", "inf", "-inf".
// Fixed notation is used for decimal exponents from -4 up to 15, scientific otherwise.
std::string float_repr(double value);

// `value` rounded to `ndigits` decimals (negative: to tens, hundreds, ...), half to even on the exact
// binary value: 0.125 → 0.12, 0.375 → 0.38, 2.675 → 2.67 (2.675 is stored as 2.67499...).
// The sign of zero is kept; nan and infinities come back unchanged.
double round_half_even(double value, int ndigits = 0);

// round_half_even(value, 0), inline for loops over whole columns: adding 2^52 rounds the exact value to
// an integer half to even in the default rounding mode, and taking it off again is exact.
inline double round_half_even_whole(double value) {
  const double magnitude = std::fabs(value);
  // Also false for nan; infinities and larger magnitudes are whole already, and zeros keep their sign.
  if (!(magnitude < 0x1p52) || value == 0.0) return value;
  return std::copysign((magnitude + 0x1p52) - 0x1p52, value);
}

// `value` rounded half to even to a whole number, as an integer; nothing for nan, infinities and
// magnitudes beyond 2^53, where a double no longer holds every whole number (and a cast would be
// undefined far sooner than any real quantity gets there).
std::optional<std::int64_t> round_to_whole(double value);

// Fixed notation with exactly `decimals` digits after the point (none and no point for 0), rounded
// like round_half_even: format_fixed(2.5, 0) = "2", format_fixed(0.05, 1) = "0.1", "-0.0" for -0.04.
// "nan", "inf", "-inf" for those values. A negative `decimals` fails with a ValueError.
std::string format_fixed(double value, int decimals);

}  // namespace velto::text
