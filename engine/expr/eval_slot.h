#pragma once
// One value on the evaluator's stack: a number or a text.

#include <algorithm>
#include <cmath>
#include <string>

namespace velto::engine {

struct Slot {
  bool is_text = false;
  double num = 0;
  std::string text;

  static Slot number(double v) { return Slot{false, v, {}}; }
  static Slot string(std::string s) { return Slot{true, 0, std::move(s)}; }
};

// A number is true when non-zero (NaN is false), a text when not empty.
inline bool truth_of_number(double v) { return v != 0 && !std::isnan(v); }
inline bool truth(const Slot& s) { return s.is_text ? !s.text.empty() : truth_of_number(s.num); }

// Numbers compare equal within a relative tolerance of 1e-9.
inline bool near_numbers(double a, double b) {
  if (a == b) return true;
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= 1e-9 * scale;
}

}  // namespace velto::engine
