/*
 * Accumulates check results per equipment row: the bus check creates a status, later results are
 * merged into it, and a hash map from row id to vector index gives quick access while the vector
 * keeps registration order.
 */
#include "domain/tkz/equipment/equipment_check_registry.h"

#include <algorithm>

#include "core/log/log.h"

namespace velto::tkz {
namespace {

const auto& equipment_check_registry_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.equipment_check");
  return log;
}

}  // namespace

void EquipmentCheckRegistry::register_node_result(const EquipmentRowId& id, const CheckResult& result, std::int64_t ny,
                                                  const std::string& place_value, const std::string& node_name) {
  const auto found = positions_.find(id);
  if (found == positions_.end()) {
    // The index is taken before the push, so it is the position of the new status. Statuses are
    // only appended, which keeps stored indexes valid.
    positions_.emplace(id, statuses_.size());
    statuses_.push_back({.equipment_id = id, .ny = ny, .place_value = place_value, .node_name = node_name,
                         .node_result = result});
    return;
  }
  auto& recorded = statuses_[found->second].node_result;
  recorded = recorded ? recorded->merge(result) : result;
}

void EquipmentCheckRegistry::register_place_result(const EquipmentRowId& id, const CheckResult& result,
                                                   const std::string& year) {
  const auto found = positions_.find(id);
  if (found == positions_.end()) {
    VLOG_WARN(equipment_check_registry_logger(), "Попытка записать place_result для незарегистрированного {}", id.short_text());
    return;
  }
  // Merging keeps a violation found by one model even if another model passes.
  EquipmentCheckStatus& status = statuses_[found->second];
  status.place_result = status.place_result ? status.place_result->merge(result) : result;
  // Kept in ascending order: results of parallel model runs arrive in any order, the note lists years
  // in time order.
  auto& years = status.place_violation_years;
  // Only violating results with a known year add to the list.
  if (result.is_ok() || year.empty()) return;
  const auto place = std::lower_bound(years.begin(), years.end(), year);
  // Years compare as text; "2027" goes between "2025" and "2030", and a repeat is skipped.
  if (place == years.end() || *place != year) years.insert(place, year);
}

// Looks at the bus check alone, so a row that later passes at its connection stays in the set.
std::unordered_set<EquipmentRowId> EquipmentCheckRegistry::get_failed_eq_ids() const {
  std::unordered_set<EquipmentRowId> out;
  for (const EquipmentCheckStatus& status : statuses_)
    if (status.failed_node()) out.insert(status.equipment_id);
  return out;
}

// The pointer refers into the vector, so registering a new row may invalidate it.
const EquipmentCheckStatus* EquipmentCheckRegistry::find(const EquipmentRowId& id) const {
  const auto found = positions_.find(id);
  return found == positions_.end() ? nullptr : &statuses_[found->second];
}

}  // namespace velto::tkz
