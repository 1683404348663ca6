#pragma once
// Fixed text forms of numbers: what the user sees and what stored files hold.

#include <string>

namespace velto::text {

// Shortest text that reads back to the same double, in the form the program writes everywhere:
// "0.5", "1.0", "100000000.0", "-0.0", "1e+16", "1.5e-05", "nan", "inf", "-inf".
// Fixed notation is used for decimal exponents from -4 up to 15, scientific otherwise.
std::string float_repr(double value);

}  // namespace velto::text
