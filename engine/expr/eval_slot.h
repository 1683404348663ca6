#pragma once
// One value on the evaluator's stack: a number or a text.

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
inline bool truth(const Slot& s) { return s.is_text ? !s.text.empty() : (s.num != 0 && !std::isnan(s.num)); }

}  // namespace velto::engine
