#pragma once
// How far one stored violation lies from its permissible value, as a pair compared
// lexicographically: the percentage first, the raw value when the percentages are equal.

#include <optional>
#include <string>
#include <utility>

#include "vocabulary/constants/keys_breach.h"

namespace velto {
class BaseBreachMeta;
}

namespace velto::notes {

using Deviation = std::pair<double, double>;  // (primary, secondary), larger is worse

class DeviationCalculator {
 public:
  // The long-time percentage, or the emergency one where the texts hide long-time values for the
  // scheme type; low voltages count a lower voltage as worse.
  static Deviation calculate(KeysBreach kind, const BaseBreachMeta& record, const std::optional<std::string>& type_srs);
};

}  // namespace velto::notes
