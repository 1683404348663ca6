/*
 * Combines violations from several models into one worst-case result and words them for the check
 * column.
 */
#include "domain/tkz/equipment/equipment_check_result.h"

#include <algorithm>

#include "core/text/strings.h"
#include "domain/tkz/tkz_names.h"

namespace velto::tkz {

// Both lists pass through the same step, so repeats within one list collapse too. With 12 against
// 10 and 15 against 11 of one kind, the second is kept whole, its rating included; on equal
// currents the first stays.
CheckResult CheckResult::merge(const CheckResult& other) const {
  CheckResult out;
  const auto take = [&](const EquipmentViolation& violation) {
    auto same = std::find_if(out.violations.begin(), out.violations.end(),
                             [&](const EquipmentViolation& v) { return v.kind == violation.kind; });
    if (same == out.violations.end())
      out.violations.push_back(violation);
    else if (violation.actual > same->actual)
      *same = violation;
  };
  std::for_each(violations.begin(), violations.end(), take);
  std::for_each(other.violations.begin(), other.violations.end(), take);
  return out;
}

// Thermal phases share one phrase and come first wherever they stood in the list: a breaking
// violation followed by both thermal ones reads "Превышение тока термической стойкости (3ф, 1ф),
// номинального тока отключения".
std::string CheckResult::to_str() const {
  if (is_ok()) return std::string(VALUE_DEFAULT);
  std::vector<std::string> phases;
  std::vector<std::string> others;
  for (const EquipmentViolation& violation : violations) {
    switch (violation.kind) {
      case ViolationKind::THERMAL_3F: phases.emplace_back("3ф"); break;
      case ViolationKind::THERMAL_1F: phases.emplace_back("1ф"); break;
      case ViolationKind::BREAKING_CURRENT: others.emplace_back("номинального тока отключения"); break;
      case ViolationKind::DYNAMIC_STABILITY: others.emplace_back("тока динамической стойкости"); break;
    }
  }
  std::vector<std::string> parts;
  if (!phases.empty()) parts.push_back("тока термической стойкости (" + text::join(phases, ", ") + ")");
  parts.insert(parts.end(), others.begin(), others.end());
  return "Превышение " + text::join(parts, ", ");
}

}  // namespace velto::tkz
