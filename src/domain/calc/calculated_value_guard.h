#pragma once
// Values read from a calculated regime before anything stores them: a number that is not finite, or
// so large that no element of a grid could reach it, is refused where it is read, never stored or cast
// to an integer. Each refusal is logged and left among the run's final messages as a warning that
// names the situation.

#include <optional>
#include <string_view>

#include "core/value/value.h"

namespace velto::calc_values {

// Beyond any current (A), power (MW, MVA), voltage (kV) or loading (%) a steady regime can show.
inline constexpr double kPlausibleLimit = 1e6;

// Where a value comes from, for the message.
struct ValueOrigin {
  std::string_view source;     // the result panel
  std::string_view situation;  // the situation code ("Номер СРС")
  std::string_view element;    // the element's name or key
  std::string_view quantity;   // what the value is
};

// Finite and within the limit.
bool plausible(double value);

// The number of a cell fit to be stored; nothing for an empty or text cell (silently) and for a number
// that is not plausible (reported).
std::optional<double> accepted(const Value& value, const ValueOrigin& origin);

// Logs the refusal of `value` and adds it to the final messages as a warning.
void report_refused(double value, const ValueOrigin& origin);

}  // namespace velto::calc_values
