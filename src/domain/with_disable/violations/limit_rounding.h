#pragma once
// Rounding of a value beside the limits it is tested against, shared by the stored violation rows and
// their texts: whole numbers (or a limit's own decimal, 10.5 kV) where they hide nothing, and as many
// decimals as it takes where fewer would show a broken limit as kept («97.6 кВ при МДН 98 кВ», not
// «98 кВ при МДН 98 кВ») or a kept one as broken.

#include <initializer_list>
#include <optional>

namespace velto::contingency {

// Whether `value` breaks `limit`: lies above an upper limit or below a lower one.
inline bool breaks_limit(double value, double limit, bool above) { return above ? value > limit : value < limit; }

// The decimals of a limit: its own (0, or 1 for such as 10.5), or more where a `value` that breaks it
// would otherwise not read beyond the limit shown.
int limit_decimals(double limit, std::optional<double> value = std::nullopt, bool above = true);

// The decimals of a value beside its limits (absent ones ignored): `decimals`, or as many more as it takes
// for the rounded value to break exactly the limits, as shown, that the value breaks (at least as many as a
// broken limit shows when it needed more than its own).
int value_decimals(double value, std::initializer_list<std::optional<double>> limits, bool above, int decimals = 0);

// The value and a limit rounded to those decimals (half to even); where no rounding tells the breach
// rightly, the unrounded number is kept, so that the stored row still tells it.
double value_beside_limits(double value, std::initializer_list<std::optional<double>> limits, bool above,
                           int decimals = 0);
double limit_beside_value(double limit, std::optional<double> value = std::nullopt, bool above = true);

}  // namespace velto::contingency
