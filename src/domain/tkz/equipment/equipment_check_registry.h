#pragma once
// The status of every equipment row in the two-stage check (at the buses of its node, then, for rows
// that failed there, at its connection), for one run of the check.

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/data/cell_error.h"
#include "domain/tkz/equipment/equipment_check_result.h"

namespace velto::tkz {

struct EquipmentCheckStatus {
  EquipmentRowId equipment_id;
  std::int64_t ny = 0;
  std::string place_value;
  std::string node_name;
  std::optional<CheckResult> node_result;
  std::optional<CheckResult> place_result;
  std::vector<std::string> place_violation_years;

  bool failed_node() const { return node_result && !node_result->is_ok(); }
  bool passed_after_place() const { return place_result && place_result->is_ok(); }
};

class EquipmentCheckRegistry {
 public:
  // One bus-check result of one model; the first call fixes ny, place and node name.
  void register_node_result(const EquipmentRowId& id, const CheckResult& result, std::int64_t ny,
                            const std::string& place_value = {}, const std::string& node_name = {});
  // One connection-check result of one model, for a row registered before (else a warning).
  void register_place_result(const EquipmentRowId& id, const CheckResult& result, const std::string& year = {});

  std::unordered_set<EquipmentRowId> get_failed_eq_ids() const;
  // In the order of first registration.
  const std::vector<EquipmentCheckStatus>& get_all_statuses() const { return statuses_; }
  const EquipmentCheckStatus* find(const EquipmentRowId& id) const;
  std::size_t size() const { return statuses_.size(); }

 private:
  std::vector<EquipmentCheckStatus> statuses_;
  std::unordered_map<EquipmentRowId, std::size_t> positions_;
};

}  // namespace velto::tkz
