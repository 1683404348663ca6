#pragma once
// What one check of an equipment row against the currents of one or more models found.

#include <string>
#include <vector>

namespace velto::tkz {

enum class ViolationKind { DYNAMIC_STABILITY, BREAKING_CURRENT, THERMAL_3F, THERMAL_1F };

struct EquipmentViolation {
  ViolationKind kind = ViolationKind::BREAKING_CURRENT;
  double actual = 0;  // computed, kA
  double rated = 0;   // allowed by the equipment, kA
  friend bool operator==(const EquipmentViolation&, const EquipmentViolation&) = default;
};

struct CheckResult {
  std::vector<EquipmentViolation> violations;

  bool is_ok() const { return violations.empty(); }
  // The worst case per kind over both results, kinds in the order first met.
  CheckResult merge(const CheckResult& other) const;
  // The text of the check column: "-" when conforming, else "Превышение ...".
  std::string to_str() const;
  friend bool operator==(const CheckResult&, const CheckResult&) = default;
};

}  // namespace velto::tkz
