/*
 * Compares the ratings of an equipment row with the calculated currents of each model, first at
 * the buses of its node and then, more precisely, at its connection. Each check looks up the
 * records, corrects a copy for the row's own clearing time, passes it to check_equipment and
 * returns the corrected record with its result, one pair per model. For a connection given as a
 * branch, the current is first replaced by the larger of the branch's own share and the rest of
 * the node current. An empty list means there was nothing to check against, which differs from a
 * pass. The log functions report the connection stage and its totals from the registry.
 */
#include "domain/tkz/equipment/equipment_checker.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"

namespace velto::tkz {
namespace {

const auto& equipment_checker_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.equipment_check");
  return log;
}

// A rated time the row does not give.
constexpr double kDefaultThermalTime = 3.0;

// A rating of 0 counts as not given, so the check that needs it is skipped rather than failed.
bool missing(const std::optional<double>& value) { return !value || *value == 0; }

std::string three_decimals(double value) { return text::format_fixed(value, 3); }

std::string row_label(const EquipmentRow& row) {
  return "«" + row.name + "» ny=" + std::to_string(row.ny) + " place='" + row.place.raw() + "' (" +
         row.eq_id.short_text() + ")";
}

// Shows "?" for a record without a model id, so the log line stays readable.
std::string model_label(const CalcDataBase& record) {
  const Value id = record.rm_id();
  return "РМ=" + (is_empty(id) ? std::string("?") : as_text(id));
}

// The log spells out a pass, where to_str would give only the dash of the table column.
std::string result_label(const CheckResult& result) { return result.is_ok() ? "Соответствует" : result.to_str(); }

// With a branch share of 4 and a node total of 10 the result is 6; with a share of 7 it stays 7,
// as the remainder is only 3.
double effective(double a, double b) { return std::max(a, b - a); }

std::string status_item(const EquipmentCheckStatus& status) {
  return status.equipment_id.short_text() + " ny=" + std::to_string(status.ny) + " place='" + status.place_value + "'";
}

// These live as long as the program, so the lookups can return a reference even when nothing is
// found.
const std::vector<NodeCalcData> kNoNodes;
const std::vector<BranchCalcData> kNoBranches;

// Keeps titles and their order but empties the values, giving a filler row of the same shape as a
// real one.
RowMapping blank_of(const RowMapping& mapping) {
  RowMapping out;
  for (const auto& [column, value] : mapping) out.emplace_back(column, Value{});
  return out;
}

}  // namespace

// Takes the larger of the two phase currents. A rating of 20 against 18 and 21 gives a violation
// of 21 over 20; a rating equal to the current passes.
std::optional<EquipmentViolation> check_breaking_current(std::optional<double> i_otkl, double i3, double i1) {
  if (missing(i_otkl)) return std::nullopt;
  const double computed = std::max(i3, i1);
  if (*i_otkl < computed) return EquipmentViolation{ViolationKind::BREAKING_CURRENT, computed, *i_otkl};
  return std::nullopt;
}

// The same strict comparison for the shock current: equality conforms and a missing rating gives
// no finding.
std::optional<EquipmentViolation> check_dynamic_stability(std::optional<double> i_din, double shock) {
  if (missing(i_din)) return std::nullopt;
  if (*i_din < shock) return EquipmentViolation{ViolationKind::DYNAMIC_STABILITY, shock, *i_din};
  return std::nullopt;
}

// The rated current holds for the rated time; a longer fault lowers it by the square root of the
// time ratio. For 20 kA over 3 s and a fault of 12 s the limit is 20 * sqrt(3 / 12) = 10 kA. A
// fault shorter than the rated time does not raise the limit.
double allowed_thermal_current(double i_term, std::optional<double> t_term, double time_kz) {
  const double t_ter = missing(t_term) ? kDefaultThermalTime : *t_term;
  return t_ter <= time_kz ? i_term * std::sqrt(t_ter / time_kz) : i_term;
}

std::vector<EquipmentViolation> check_thermal(std::optional<double> i_term, std::optional<double> t_term,
                                              double time_kz, double i_thermal_3f, double i_thermal_1f) {
  std::vector<EquipmentViolation> out;
  // Without a rated current or a clearing time there is no limit to compare with, so the result is
  // empty.
  if (missing(i_term) || time_kz == 0) return out;
  const double allowed = allowed_thermal_current(*i_term, t_term, time_kz);
  // Each phase is judged on its own against the same limit, so one check can give two violations.
  // The recorded rating is the reduced limit, not the figure from the row.
  if (i_thermal_3f > allowed) out.push_back({ViolationKind::THERMAL_3F, i_thermal_3f, allowed});
  if (i_thermal_1f > allowed) out.push_back({ViolationKind::THERMAL_1F, i_thermal_1f, allowed});
  return out;
}

// Expects a record already corrected for this row, since it reads the clearing time and thermal
// currents as they stand.
CheckResult check_equipment(const EquipmentRow& row, const CalcDataBase& record, bool breakers_only) {
  CheckResult result;
  const auto breaking = check_breaking_current(row.i_otkl, record.tkz_3ph_calc(), record.tkz_1ph_calc());
  // In this mode a thermal or dynamic excess is not reported at all.
  if (breakers_only) {
    if (breaking) result.violations.push_back(*breaking);
    return result;
  }
  // This assignment replaces the whole list, so the breaking and dynamic findings have to be added
  // after it. The resulting order is also the one merge preserves.
  result.violations =
      check_thermal(row.i_term, row.t_term, record.time_kz, record.i_thermal_3f, record.i_thermal_1f);
  if (breaking) result.violations.push_back(*breaking);
  if (const auto dynamic = check_dynamic_stability(row.i_din, record.tkz_shock)) result.violations.push_back(*dynamic);
  return result;
}

// A positive clearing time of the equipment replaces that of the model, and the thermal values are
// recomputed for it; otherwise the stored values are used.
NodeCalcData _apply_thermal_correction_node(const EquipmentRow& row, const NodeCalcData& record) {
  if (row.t_otkl && *row.t_otkl > 0) return record.with_thermal_recalc(*row.t_otkl);
  return record;
}

BranchCalcData _apply_thermal_correction_branch(const EquipmentRow& row, const BranchCalcData& record) {
  const bool own_time = row.t_otkl && *row.t_otkl > 0;
  // Stored thermal values are trusted when the row has no time of its own. If the maximum is 0,
  // they are computed here from the model's clearing time.
  if (!own_time && record.i_thermal_max > 0) return record;
  const double time_kz = own_time ? *row.t_otkl : record.time_kz;
  // With no usable time from either source the record goes on unchanged.
  if (time_kz <= 0) return record;
  return record.with_thermal_recalc(time_kz);
}

// Applies the formula to each quantity separately, so the three-phase value may come from the node
// remainder while the single-phase one stays the branch's own. No result is below the branch's
// stored value. Without a node record the branch values are used as they are.
BranchCalcData _effective_branch_current(const BranchCalcData& record, const NodeCalcData* node_ip) {
  if (!node_ip) return record;
  BranchCalcData out = record;
  out.tkz_3ph_max = effective(record.tkz_3ph_max, node_ip->tkz_3ph);
  out.tkz_1ph_max = effective(record.tkz_1ph_max, node_ip->tkz_1ph);
  out.tkz_shock = effective(record.tkz_shock, node_ip->tkz_shock);
  out.i_thermal_3f = effective(record.i_thermal_3f, node_ip->i_thermal_3f);
  out.i_thermal_1f = effective(record.i_thermal_1f, node_ip->i_thermal_1f);
  out.i_thermal_max = effective(record.i_thermal_max, node_ip->i_thermal_max);
  return out;
}

const std::vector<NodeCalcData>& EquipmentChecker::get_nodes(std::int64_t ny) const {
  const auto found = nodes_.find(ny);
  return found == nodes_.end() ? kNoNodes : found->second;
}

// Tries the branch as written and then with its ends swapped, keeping the parallel number. The two
// directions are not combined: the swapped one is used only if the first has no records.
const std::vector<BranchCalcData>& EquipmentChecker::find_branch_records(std::int64_t ip, std::int64_t iq,
                                                                         std::int64_t np) const {
  if (const auto found = branches_.find({ip, iq, np}); found != branches_.end() && !found->second.empty())
    return found->second;
  if (const auto found = branches_.find({iq, ip, np}); found != branches_.end()) return found->second;
  return kNoBranches;
}

// Taking the first record relies on each map entry holding at least one, as build_node_map
// ensures. The titles are those of to_output_dict, so a filler row lines up with the rows of
// checked records.
RowMapping EquipmentChecker::get_dummy_node_dict() const {
  return nodes_.empty() ? RowMapping{} : blank_of(nodes_.begin()->second.front().to_output_dict());
}

RowMapping EquipmentChecker::get_dummy_branch_dict() const {
  return branches_.empty() ? RowMapping{} : blank_of(branches_.begin()->second.front().to_output_dict());
}

// Gives one pair per model record in stored order. The caller has to tell an empty list, meaning
// an unknown node, from a list of passes.
EquipmentChecker::Checked<NodeCalcData> EquipmentChecker::check_node(const EquipmentRow& row,
                                                                     bool breakers_only) const {
  const auto& records = get_nodes(row.ny);
  if (records.empty()) {
    VLOG_WARN(equipment_checker_logger(), "Узел ny={} не найден в расчётных данных", row.ny);
    return {};
  }
  Checked<NodeCalcData> out;
  for (const NodeCalcData& record : records) {
    NodeCalcData corrected = _apply_thermal_correction_node(row, record);
    CheckResult result = check_equipment(row, corrected, breakers_only);
    // Both are moved into the list, so the check must already have run on the corrected record.
    out.emplace_back(std::move(corrected), std::move(result));
  }
  return out;
}

// Same steps as check_node, but the records come from the node named in the place field, which may
// differ from the row's own node.
EquipmentChecker::Checked<NodeCalcData> EquipmentChecker::check_place_node(const EquipmentRow& row,
                                                                           bool breakers_only) const {
  if (!row.place.is_node()) return {};
  const std::int64_t place_node = row.place.node_number();
  const auto& records = get_nodes(place_node);
  if (records.empty()) {
    VLOG_WARN(equipment_checker_logger(), "Узел place={} (ny={}) не найден в расчётных данных", place_node, row.ny);
    return {};
  }
  Checked<NodeCalcData> out;
  for (const NodeCalcData& record : records) {
    NodeCalcData corrected = _apply_thermal_correction_node(row, record);
    CheckResult result = check_equipment(row, corrected, breakers_only);
    // Logged before the move below, which would leave the record without its name and source row.
    log_place_node_check(row, corrected, result);
    out.emplace_back(std::move(corrected), std::move(result));
  }
  return out;
}

EquipmentChecker::Checked<BranchCalcData> EquipmentChecker::check_place_branch(const EquipmentRow& row,
                                                                               bool breakers_only) const {
  // A place that is not a branch ends here without a warning, since it is not a lookup failure.
  if (!row.place.is_branch()) return {};
  const auto [ip, iq, np] = row.place.branch_key();
  const auto& records = find_branch_records(ip, iq, np);
  if (records.empty()) {
    VLOG_WARN(equipment_checker_logger(), "Ветвь place=({},{},{}) (ny={}) не найдена в расчётных данных", ip, iq, np, row.ny);
    return {};
  }
  // Node ip per model; a repeated model id keeps its last record.
  std::map<std::string, const NodeCalcData*> node_ip_by_model;
  const auto& node_ip_records = get_nodes(ip);
  // Node and branch records are paired by model id as text. The pointers refer to the checker's
  // own node records, which stay put during this call.
  for (const NodeCalcData& node : node_ip_records) node_ip_by_model[as_text(node.rm_id())] = &node;
  if (node_ip_records.empty())
    VLOG_WARN(equipment_checker_logger(),
              "Узел ip={} (первый узел place-ветви, ny={}) не найден в расчётных данных \u2014 ток присоединения "
              "взят без формулы max(I_прис, ТКЗ_узла_ip \u2212 I_прис). Узел ip нужно досчитать в РМ.",
              ip, row.ny);
  Checked<BranchCalcData> out;
  for (const BranchCalcData& record : records) {
    const auto node = node_ip_by_model.find(as_text(record.rm_id()));
    // A model without a record of node ip is still checked, with the plain branch current, even if
    // other models have that node.
    const NodeCalcData* node_ip = node == node_ip_by_model.end() ? nullptr : node->second;
    // The effective current must come first, because a thermal recalculation starts from it: with
    // a share of 4 and a node current of 10, the thermal values are computed from 6, not 4.
    BranchCalcData corrected = _apply_thermal_correction_branch(row, _effective_branch_current(record, node_ip));
    CheckResult result = check_equipment(row, corrected, breakers_only);
    // Receives the uncorrected record, because the log line shows the terms of the formula as well
    // as its outcome.
    log_place_branch_check(row, record, node_ip, corrected, result);
    out.emplace_back(std::move(corrected), std::move(result));
  }
  return out;
}

void EquipmentChecker::log_place_check_phase_start(const std::vector<EquipmentRow>& failed_rows) {
  std::size_t branches = 0;
  std::size_t nodes = 0;
  for (const EquipmentRow& row : failed_rows) {
    // The tests add 1 or 0 each. A place is expected to be a branch, a node or neither, so of 10
    // rows with 6 branches and 3 nodes the subtraction below leaves 1 without a usable place.
    branches += row.place.is_branch();
    nodes += row.place.is_node();
  }
  VLOG_INFO(equipment_checker_logger(),
            "Проверка по присоединениям: {} ед. не прошли по шинам \u2014 place-ветвь: {}, place-узел: {}, "
            "place не задан: {}",
            failed_rows.size(), branches, nodes, failed_rows.size() - branches - nodes);
  for (const EquipmentRow& row : failed_rows) {
    if (row.place.is_branch()) {
      const auto [ip, iq, np] = row.place.branch_key();
      VLOG_INFO(equipment_checker_logger(), "  [ветвь] {} \u2192 проверка по ({},{},{}), формула max(I_прис; ТКЗ_{} \u2212 I_прис)",
                row_label(row), ip, iq, np, ip);
    } else if (row.place.is_node()) {
      VLOG_INFO(equipment_checker_logger(), "  [узел] {} \u2192 проверка по токам КЗ узла {}", row_label(row), row.place.node_number());
    } else {
      // Separates an empty place from one that is filled in but could not be read as a node or
      // branch; the latter is quoted so it can be found in the source table.
      const std::string reason =
          row.place.raw().empty() ? std::string("place пустое") : "некорректный place: '" + row.place.raw() + "'";
      VLOG_INFO(equipment_checker_logger(), "  [без place] {} \u2014 {}, уточнённая проверка невозможна", row_label(row), reason);
    }
  }
}

void EquipmentChecker::log_place_check_skipped(const EquipmentRow& row, const std::string& reason) {
  VLOG_INFO(equipment_checker_logger(), "Проверка по присоединению: {} \u2014 {}", row_label(row), reason);
}

void EquipmentChecker::log_place_node_check(const EquipmentRow& row, const NodeCalcData& record,
                                            const CheckResult& result) {
  // Checked up front so that the labels and numbers are not built when the level is off.
  if (!equipment_checker_logger()->should_log(spdlog::level::info)) return;
  // The record passed in is the corrected one, but that correction touches only the clearing time
  // and thermal values, so the currents shown are those stored by the model.
  VLOG_INFO(equipment_checker_logger(), "Проверка по присоединению (узел): {}\n  {}, узел place={} ({}): I(3ф)={} кА, I(1ф)={} кА\n"
                      "  результат: {}",
            row_label(row), model_label(record), record.ny, record.name, three_decimals(record.tkz_3ph), three_decimals(record.tkz_1ph),
            result_label(result));
}

void EquipmentChecker::log_place_branch_check(const EquipmentRow& row, const BranchCalcData& found,
                                              const NodeCalcData* node_ip, const BranchCalcData& /*corrected*/,
                                              const CheckResult& result) {
  if (!equipment_checker_logger()->should_log(spdlog::level::info)) return;
  const std::int64_t ip = row.place.branch_key().ip;
  std::vector<std::string> lines{
      "Проверка по присоединению (ветвь): " + row_label(row),
      "  " + model_label(found) + ", ветвь (" + std::to_string(found.ny) + "," + std::to_string(found.ny_end) + "," +
          std::to_string(found.np_) + ") [" + found.name + "]",
      "  I_прис: I(3ф)макс=" + three_decimals(found.tkz_3ph_max) + " кА, I(1ф)макс=" + three_decimals(found.tkz_1ph_max) + " кА"};
  if (!node_ip) {
    lines.push_back("  узел ip=" + std::to_string(ip) +
                    ": нет в расчётных данных \u2014 эффективный ток = I_прис без коррекции");
  } else {
    lines.push_back("  узел ip=" + std::to_string(ip) + " (" + node_ip->name + "): I(3ф)=" + three_decimals(node_ip->tkz_3ph) +
                    " кА, I(1ф)=" + three_decimals(node_ip->tkz_1ph) + " кА");
    // Computed again from the stored record so that the printed result matches its terms, for
    // example "max(4.000; 10.000−4.000)=6.000".
    const BranchCalcData effective_record = _effective_branch_current(found, node_ip);
    const auto formula = [](double a, double b, double e) {
      return "max(" + three_decimals(a) + "; " + three_decimals(b) + "\u2212" + three_decimals(a) + ")=" + three_decimals(e);
    };
    lines.push_back("  эффективный ток: I(3ф)=" +
                    formula(found.tkz_3ph_max, node_ip->tkz_3ph, effective_record.tkz_3ph_max) +
                    " кА, I(1ф)=" + formula(found.tkz_1ph_max, node_ip->tkz_1ph, effective_record.tkz_1ph_max) +
                    " кА");
  }
  lines.push_back("  результат: " + result_label(result));
  VLOG_INFO(equipment_checker_logger(), "{}", text::join(lines, "\n"));
}

// Sorts the rows that failed at the buses into four groups. Rows outside failed_ids are passed
// over, and an id unknown to the registry is not counted.
void EquipmentChecker::log_place_check_summary(const EquipmentCheckRegistry& registry,
                                               const std::unordered_set<EquipmentRowId>& failed_ids) {
  std::vector<std::string> passed, still_failed, without_place, not_checked;
  for (const EquipmentCheckStatus& status : registry.get_all_statuses()) {
    if (!failed_ids.contains(status.equipment_id)) continue;
    // The order of the tests decides the group: a pass comes first, then an empty place, and only
    // then a missing result. A filled-in place that gave no result, such as a node absent from the
    // model, therefore lands in not_checked and not among the failures.
    if (status.passed_after_place())
      passed.push_back(status_item(status));
    else if (status.place_value.empty())
      without_place.push_back(status_item(status));
    else if (!status.place_result)
      not_checked.push_back(status_item(status));
    else
      still_failed.push_back(status_item(status));
  }
  VLOG_INFO(equipment_checker_logger(),
            "Итог проверки по присоединениям: соответствует после place \u2014 {}, по-прежнему не соответствует "
            "\u2014 {}, place не задан \u2014 {}, place не проверен \u2014 {}",
            passed.size(), still_failed.size(), without_place.size(), not_checked.size());
  // Prints a group only when it has rows, so the details stay short while the totals above show
  // zeros too.
  const auto list = [](const char* caption, const std::vector<std::string>& items) {
    if (!items.empty()) VLOG_INFO(equipment_checker_logger(), "  {}: {}", caption, text::join(items, "; "));
  };
  list("соответствует", passed);
  list("не соответствует", still_failed);
  list("без place", without_place);
  list("place не проверен (нет данных в РМ и т.п.)", not_checked);
}

}  // namespace velto::tkz
