/*
 * Looks for the fewest decimals at which a value and its limits, as shown, still tell the same
 * breaches as the raw numbers. The limit is settled first, against the raw value; the value is
 * then tested against the limits as they will be shown. Round both sides with the same value and
 * direction, or they may no longer agree.
 */
#include "domain/with_disable/violations/limit_rounding.h"

#include <algorithm>

#include "core/text/number_text.h"

namespace velto::contingency {
namespace {

// Beyond this a difference is no longer a measured one; a breach still hidden keeps its raw numbers.
constexpr int kMostDecimals = 6;

double rounded(double value, int decimals) { return text::round_half_even(value, decimals); }

// 10.5 differs between 0 and 1 decimals and gets 1; 98 and 10.04 do not and get 0.
int own_decimals(double limit) { return rounded(limit, 0) == rounded(limit, 1) ? 0 : 1; }

// Whether the value rounded to `decimals` tells every limit as the unrounded value does.
bool tells_rightly(double value, int decimals, std::initializer_list<std::optional<double>> limits, bool above) {
  const double shown = rounded(value, decimals);
  for (const auto& limit : limits)
    if (limit && breaks_limit(shown, limit_beside_value(*limit, value, above), above) != breaks_limit(value, *limit, above))
      return false;
  return true;
}

}  // namespace

// A lower limit of 100.04 with the value 100.03 starts at 0 decimals; 100 and 100.0 would both
// hide the breach, so the result is 2.
int limit_decimals(double limit, std::optional<double> value, bool above) {
  int decimals = own_decimals(limit);
  if (!value || !breaks_limit(*value, limit, above)) return decimals;
  while (decimals < kMostDecimals && !breaks_limit(*value, rounded(limit, decimals), above)) ++decimals;
  return decimals;
}

// Also guards against a false breach: 99.6 under an upper limit of 99.8 would show as 100, so the
// result is 1.
int value_decimals(double value, std::initializer_list<std::optional<double>> limits, bool above, int decimals) {
  for (const auto& limit : limits) {
    if (!limit || !breaks_limit(value, *limit, above)) continue;
    const int shown = limit_decimals(*limit, value, above);
    if (shown > own_decimals(*limit)) decimals = std::max(decimals, shown);
  }
  while (decimals < kMostDecimals && !tells_rightly(value, decimals, limits, above)) ++decimals;
  return decimals;
}

double value_beside_limits(double value, std::initializer_list<std::optional<double>> limits, bool above,
                           int decimals) {
  const int shown = value_decimals(value, limits, above, decimals);
  // The search can stop at kMostDecimals without success, so the test is repeated before the
  // rounded value is trusted.
  return tells_rightly(value, shown, limits, above) ? rounded(value, shown) : value;
}

double limit_beside_value(double limit, std::optional<double> value, bool above) {
  const double shown = rounded(limit, limit_decimals(limit, value, above));
  if (!value || !breaks_limit(*value, limit, above)) return shown;
  return breaks_limit(*value, shown, above) ? shown : limit;
}

}  // namespace velto::contingency
