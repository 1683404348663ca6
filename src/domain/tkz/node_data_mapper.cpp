/*
 * Turns a calculated fault node into two tables: one row for the node itself, and a list that
 * starts with the node's totals and goes on with its branches. Titles come from the column
 * enumerations, types from fixed lists and values from the row literals, and the three are joined
 * by position alone. A change to one therefore has to be made in the other two at the same place.
 * The three-phase fault decides which branches are listed; one-phase results are looked up to
 * match.
 */
#include "domain/tkz/node_data_mapper.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "domain/tkz/asymmetry.h"
#include "domain/tkz/node_kz.h"
#include "domain/tkz/thermal_calculator.h"
#include "domain/tkz/tkz_columns.h"

namespace velto::tkz {
namespace {

const auto& node_data_mapper_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.node_data_mapper");
  return log;
}

// The titles of a column enumeration after its first member (RM_ID).
template <class E>
std::vector<ColumnKey> titles_after_rm_id() {
  std::vector<ColumnKey> keys;
  const auto& values = enum_values<E>();
  for (std::size_t i = 1; i < values.size(); ++i) keys.emplace_back(std::string(values[i]));
  return keys;
}

// Keeps the number an integer cell, as the Int columns expect; real does the same for Float ones.
Value whole_value(std::int64_t v) { return Value{v}; }
Value real(double v) { return Value{v}; }

// One type per value of the node row, 19 in all, in the order of to_node_dataframe.
const std::vector<ColumnType>& node_types() {
  using enum ColumnType;
  static const std::vector<ColumnType> types{Int,   Text,  Float, Int,   Int,   Int,   Float, Float, Float, Float,
                                             Float, Float, Float, Float, Float, Float, Float, Float, Float};
  return types;
}

// The 17 types shared by the node's total row and the branch rows, which must both keep this
// order.
const std::vector<ColumnType>& branch_types() {
  using enum ColumnType;
  static const std::vector<ColumnType> types{Int,   Int,   Int,   Text,  Float, Float, Float, Float, Float,
                                             Float, Float, Float, Float, Float, Float, Float, Float};
  return types;
}

// Gives null both when there is no one-phase fault and when it lacks this branch. The pointer aims
// into the fault's own branch list, so it must not outlive it.
const BranchKZ* same_branch(const PhaseKZ* one_phase, const BranchKey& key) {
  if (!one_phase) return nullptr;
  for (const auto& b : one_phase->branches)
    if (b.key() == key) return &b;
  return nullptr;
}

}  // namespace

DataTable NodeDataMapper::to_node_dataframe(const NodeKZ& n) {
  static const std::vector<ColumnKey> keys = titles_after_rm_id<TableNode>();
  return DataTable::from_rows(keys, node_types(),
                              {{whole_value(n.ny), Value{n.name}, real(n.uhom), whole_value(n.na), whole_value(n.npa), whole_value(n.nga),
                                real(n.tkz3f), real(n.tkz1f), real(n.tkz_max), real(n.shock_current), real(n.Ta1),
                                real(n.Ta0), real(n.time_kz), real(n.I_thermal_3f), real(n.I_thermal_1f),
                                real(n.I_thermal_max), real(n.B_thermal_3f), real(n.B_thermal_1f),
                                real(n.B_thermal_max)}});
}

DataTable NodeDataMapper::to_branches_dataframe(const NodeKZ& n) {
  static const std::vector<ColumnKey> keys = titles_after_rm_id<TableVetv>();
  Rows rows;
  // The node's total row comes first, even when no fault was calculated. It has no other end, so
  // that end, the parallel number and both feed currents are 0.
  rows.push_back({whole_value(n.ny), whole_value(0), whole_value(0), Value{std::string(NodeKZ::NAME_VETV_KZ_NODE)}, real(0.0),
                  real(0.0), real(n.tkz3f), real(n.tkz1f), real(n.tkz_max), real(n.shock_current), real(n.time_kz),
                  real(n.I_thermal_3f), real(n.I_thermal_1f), real(n.I_thermal_max), real(n.B_thermal_3f),
                  real(n.B_thermal_1f), real(n.B_thermal_max)});
  const auto three = n.all_asymmetry.find(KZType::THREE_PHASE);
  const auto one = n.all_asymmetry.find(KZType::ONE_PHASE);
  const PhaseKZ* one_phase = one == n.all_asymmetry.end() ? nullptr : one->second.get();
  // Without a three-phase fault the table ends with the total row, even if one-phase branches
  // exist.
  if (three != n.all_asymmetry.end()) {
    for (const BranchKZ& b3 : three->second->branches) {
      VLOG_DEBUG(node_data_mapper_logger(), "Расчет параметров токов КЗ в присоединении ({}, {}, {})", b3.ip, b3.iq, b3.np);
      const BranchKZ* found = same_branch(one_phase, b3.key());
      // When the one-phase branch is missing, a copy of the three-phase one with zero currents
      // takes its part, so the calculator still gets the branch's own time and voltage.
      BranchKZ none = b3;
      none.currents = {};
      const BranchKZ& b1 = found ? *found : none;
      const BranchCalculationResult r = ThermalCalculator::calculate_branch_parameters(n, b3, b1);
      // The ends run from the fault node outwards, not in key order: a branch with ip 5 and iq 7
      // and the fault at 7 is written as 7, 5.
      rows.push_back({whole_value(b3.ny_beginning), whole_value(b3.ny_end), whole_value(b3.np), Value{b3.name},
                      real(r.currents_3f.feed_current), real(r.currents_1f.feed_current),
                      real(r.currents_3f.max_current), real(r.currents_1f.max_current), real(r.tkz_max),
                      real(r.shock_current), real(b3.time_kz), real(r.thermal_3f.I_thermal),
                      real(r.thermal_1f.I_thermal), real(r.i_thermal_max), real(r.thermal_3f.B_thermal),
                      real(r.thermal_1f.B_thermal), real(r.b_thermal_max)});
    }
  }
  return DataTable::from_rows(keys, branch_types(), rows);
}

}  // namespace velto::tkz
