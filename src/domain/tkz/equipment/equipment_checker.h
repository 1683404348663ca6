#pragma once
// Whether an equipment row withstands the short-circuit currents of each model: breaking, dynamic and
// thermal ratings against the currents at the buses of its node and, for rows that fail there, at its
// connection. Knows nothing of workbooks; its only side effect is the log.

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/tkz/equipment/equipment_calc_data.h"
#include "domain/tkz/equipment/equipment_check_registry.h"
#include "domain/tkz/equipment/equipment_check_result.h"
#include "domain/tkz/equipment/equipment_row.h"

namespace velto::tkz {

std::optional<EquipmentViolation> check_breaking_current(std::optional<double> i_otkl, double i3, double i1);
std::optional<EquipmentViolation> check_dynamic_stability(std::optional<double> i_din, double shock);
// The thermal current allowed for the clearing time (3 s when no rated time is given).
double allowed_thermal_current(double i_term, std::optional<double> t_term, double time_kz);
std::vector<EquipmentViolation> check_thermal(std::optional<double> i_term, std::optional<double> t_term,
                                              double time_kz, double i_thermal_3f, double i_thermal_1f);
// Thermal 3ф, thermal 1ф, breaking, dynamic; breakers only: breaking alone.
CheckResult check_equipment(const EquipmentRow& row, const CalcDataBase& record, bool breakers_only = false);

// The record for the row's own clearing time.
NodeCalcData _apply_thermal_correction_node(const EquipmentRow& row, const NodeCalcData& record);
BranchCalcData _apply_thermal_correction_branch(const EquipmentRow& row, const BranchCalcData& record);
// The connection current taken at node ip: max(I_прис, I_узла − I_прис) per current.
BranchCalcData _effective_branch_current(const BranchCalcData& record, const NodeCalcData* node_ip);

class EquipmentChecker {
 public:
  template <class Record>
  using Checked = std::vector<std::pair<Record, CheckResult>>;

  EquipmentChecker(NodeMap nodes, BranchMap branches) : nodes_(std::move(nodes)), branches_(std::move(branches)) {}
  static EquipmentChecker from_dataframes(const DataTable& nodes, const DataTable& branches) {
    return EquipmentChecker(build_node_map(nodes), build_branch_map(branches));
  }

  const std::vector<NodeCalcData>& get_nodes(std::int64_t ny) const;
  // Under (ip, iq, np), else under (iq, ip, np).
  const std::vector<BranchCalcData>& find_branch_records(std::int64_t ip, std::int64_t iq, std::int64_t np) const;
  // Every output title of the first record with an empty value; empty without records.
  RowMapping get_dummy_node_dict() const;
  RowMapping get_dummy_branch_dict() const;

  Checked<NodeCalcData> check_node(const EquipmentRow& row, bool breakers_only = false) const;
  Checked<NodeCalcData> check_place_node(const EquipmentRow& row, bool breakers_only = false) const;
  Checked<BranchCalcData> check_place_branch(const EquipmentRow& row, bool breakers_only = false) const;

  static void log_place_check_phase_start(const std::vector<EquipmentRow>& failed_rows);
  static void log_place_check_skipped(const EquipmentRow& row, const std::string& reason);
  static void log_place_node_check(const EquipmentRow& row, const NodeCalcData& record, const CheckResult& result);
  static void log_place_branch_check(const EquipmentRow& row, const BranchCalcData& found, const NodeCalcData* node_ip,
                                     const BranchCalcData& corrected, const CheckResult& result);
  static void log_place_check_summary(const EquipmentCheckRegistry& registry,
                                      const std::unordered_set<EquipmentRowId>& failed_ids);

 private:
  NodeMap nodes_;
  BranchMap branches_;
};

}  // namespace velto::tkz
