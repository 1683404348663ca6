#include "domain/tkz/equipment/equipment_calc_data.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "domain/tkz/tkz_columns.h"
#include "domain/tkz/tkz_formulas.h"

namespace velto::tkz {
namespace {

constexpr std::string_view kYearColumn = "Год";

template <class E>
std::string title(E column) {
  return std::string(enum_value(column));
}

// Missing, empty and non-numeric values read as 0.
double lenient_real(const MappingView& row, std::string_view column) {
  const Value value = row.get(column);
  if (is_number(value)) {
    const double number = as_double(value);
    return std::isfinite(number) ? number : 0.0;
  }
  if (const auto* text = std::get_if<std::string>(&value)) return text::try_parse_double(*text).value_or(0.0);
  return 0.0;
}

std::int64_t lenient_int(const MappingView& row, std::string_view column) {
  return static_cast<std::int64_t>(std::trunc(lenient_real(row, column)));
}

std::string text_of(const MappingView& row, std::string_view column) { return as_text(row.get(column)); }

void read_common(CalcDataBase& record, const MappingView& row, bool branch) {
  using N = TableNode;
  using V = TableVetv;
  record.tkz_shock = lenient_real(row, branch ? title(V::TKZ_SHOCK) : title(N::TKZ_SHOCK));
  record.time_constant_3f = lenient_real(row, title(N::TKZ_TIME_CONSTANT_3F));
  record.time_constant_1f = lenient_real(row, title(N::TKZ_TIME_CONSTANT_1F));
  record.time_kz = lenient_real(row, branch ? title(V::TIME_KZ) : title(N::TIME_KZ));
  record.i_thermal_3f = lenient_real(row, branch ? title(V::I_THERMAL_3F) : title(N::I_THERMAL_3F));
  record.i_thermal_1f = lenient_real(row, branch ? title(V::I_THERMAL_1F) : title(N::I_THERMAL_1F));
  record.i_thermal_max = lenient_real(row, branch ? title(V::I_THERMAL_MAX) : title(N::I_THERMAL_MAX));
  record.b_thermal_3f = lenient_real(row, branch ? title(V::B_THERMAL_3F) : title(N::B_THERMAL_3F));
  record.b_thermal_1f = lenient_real(row, branch ? title(V::B_THERMAL_1F) : title(N::B_THERMAL_1F));
  record.b_thermal_max = lenient_real(row, branch ? title(V::B_THERMAL_MAX) : title(N::B_THERMAL_MAX));
}

// The larger of the non-zero values; `kept` when both are 0.
double largest_non_zero(double a, double b, double kept) {
  if (a == 0 && b == 0) return kept;
  if (a == 0) return b;
  if (b == 0) return a;
  return std::max(a, b);
}

}  // namespace

void overlay(RowMapping& target, RowMapping values) {
  // Reserved first, so the titles the index points at never move.
  target.reserve(target.size() + values.size());
  std::unordered_map<std::string_view, std::size_t> positions;
  positions.reserve(target.capacity());
  for (std::size_t i = 0; i < target.size(); ++i) positions.emplace(target[i].first, i);
  for (auto& [column, value] : values) {
    if (const auto found = positions.find(column); found != positions.end()) {
      target[found->second].second = std::move(value);
    } else {
      target.emplace_back(std::move(column), std::move(value));
      positions.emplace(target.back().first, target.size() - 1);
    }
  }
}

Value CalcDataBase::rm_id() const { return MappingView(raw_).get(title(TableNode::RM_ID)); }

std::string CalcDataBase::year() const {
  return std::string(text::strip(as_text(MappingView(raw_).get(kYearColumn))));
}

RowMapping CalcDataBase::to_output_dict() const {
  RowMapping out = raw_;
  overlay(out, to_dict());
  return out;
}

void CalcDataBase::recalc_thermal(double time_kz_new) {
  time_kz = time_kz_new;
  const double i3 = tkz_3ph_calc();
  const double i1 = tkz_1ph_calc();
  if (i3 != 0 && time_constant_3f > 0) {
    i_thermal_3f = calculate_thermal_equivalent_current(i3, time_kz, time_constant_3f);
    b_thermal_3f = calculate_thermal_impulse(i3, time_kz, time_constant_3f);
  }
  if (i1 != 0 && time_constant_1f > 0) {
    i_thermal_1f = calculate_thermal_equivalent_current(i1, time_kz, time_constant_1f);
    b_thermal_1f = calculate_thermal_impulse(i1, time_kz, time_constant_1f);
  }
  i_thermal_max = largest_non_zero(i_thermal_3f, i_thermal_1f, i_thermal_max);
  b_thermal_max = largest_non_zero(b_thermal_3f, b_thermal_1f, b_thermal_max);
}

NodeCalcData NodeCalcData::from_series(const RowMapping& row) {
  const MappingView view(row);
  NodeCalcData record;
  record.raw_ = row;
  record.ny = lenient_int(view, title(TableNode::NY));
  record.name = text_of(view, title(TableNode::NAME));
  record.uhom = lenient_real(view, title(TableNode::UHOM));
  record.tkz_3ph = lenient_real(view, title(TableNode::TKZ_3PH));
  record.tkz_1ph = lenient_real(view, title(TableNode::TKZ_1PH));
  read_common(record, view, false);
  return record;
}

RowMapping NodeCalcData::to_dict() const {
  using N = TableNode;
  return {{title(N::NY), Value{ny}},
          {title(N::NAME), Value{name}},
          {title(N::UHOM), Value{uhom}},
          {title(N::TKZ_3PH), Value{tkz_3ph}},
          {title(N::TKZ_1PH), Value{tkz_1ph}},
          {title(N::TKZ_SHOCK), Value{tkz_shock}},
          {title(N::TKZ_TIME_CONSTANT_3F), Value{time_constant_3f}},
          {title(N::TKZ_TIME_CONSTANT_1F), Value{time_constant_1f}},
          {title(N::TIME_KZ), Value{time_kz}},
          {title(N::I_THERMAL_3F), Value{i_thermal_3f}},
          {title(N::I_THERMAL_1F), Value{i_thermal_1f}},
          {title(N::I_THERMAL_MAX), Value{i_thermal_max}},
          {title(N::B_THERMAL_3F), Value{b_thermal_3f}},
          {title(N::B_THERMAL_1F), Value{b_thermal_1f}},
          {title(N::B_THERMAL_MAX), Value{b_thermal_max}}};
}

NodeCalcData NodeCalcData::with_thermal_recalc(double time_kz_new) const {
  NodeCalcData copy = *this;
  copy.recalc_thermal(time_kz_new);
  return copy;
}

BranchCalcData BranchCalcData::from_series(const RowMapping& row) {
  const MappingView view(row);
  BranchCalcData record;
  record.raw_ = row;
  record.ny = lenient_int(view, title(TableVetv::NY_BEGINNING));
  record.ny_end = lenient_int(view, title(TableVetv::NY_END));
  record.np_ = lenient_int(view, title(TableVetv::NP));
  record.name = text_of(view, title(TableVetv::NAME));
  record.tkz_3ph_max = lenient_real(view, title(TableVetv::TKZ_3PH_MAX));
  record.tkz_1ph_max = lenient_real(view, title(TableVetv::TKZ_1PH_MAX));
  read_common(record, view, true);
  return record;
}

RowMapping BranchCalcData::to_dict() const {
  using V = TableVetv;
  using N = TableNode;
  return {{title(V::NY_BEGINNING), Value{ny}},
          {title(V::NY_END), Value{ny_end}},
          {title(V::NP), Value{np_}},
          {title(V::NAME), Value{name}},
          {title(V::TKZ_3PH_MAX), Value{tkz_3ph_max}},
          {title(V::TKZ_1PH_MAX), Value{tkz_1ph_max}},
          {title(V::TKZ_SHOCK), Value{tkz_shock}},
          {title(V::TIME_KZ), Value{time_kz}},
          {title(V::I_THERMAL_3F), Value{i_thermal_3f}},
          {title(V::I_THERMAL_1F), Value{i_thermal_1f}},
          {title(V::I_THERMAL_MAX), Value{i_thermal_max}},
          {title(V::B_THERMAL_3F), Value{b_thermal_3f}},
          {title(V::B_THERMAL_1F), Value{b_thermal_1f}},
          {title(V::B_THERMAL_MAX), Value{b_thermal_max}},
          {title(N::TKZ_TIME_CONSTANT_3F), Value{time_constant_3f}},
          {title(N::TKZ_TIME_CONSTANT_1F), Value{time_constant_1f}}};
}

BranchCalcData BranchCalcData::with_thermal_recalc(double time_kz_new) const {
  BranchCalcData copy = *this;
  copy.recalc_thermal(time_kz_new);
  return copy;
}

RowMapping row_mapping(const RowView& row) {
  RowMapping out;
  const auto& keys = row.table().keys();
  out.reserve(keys.size());
  for (std::size_t c = 0; c < keys.size(); ++c) out.emplace_back(keys[c].text(), row[c]);
  return out;
}

NodeMap build_node_map(const DataTable& nodes) {
  NodeMap out;
  for (const RowView row : nodes) {
    NodeCalcData record = NodeCalcData::from_series(row_mapping(row));
    out[record.ny].push_back(std::move(record));
  }
  return out;
}

BranchMap build_branch_map(const DataTable& branches) {
  BranchMap out;
  for (const RowView row : branches) {
    BranchCalcData record = BranchCalcData::from_series(row_mapping(row));
    out[record.branch_key()].push_back(std::move(record));
  }
  return out;
}

}  // namespace velto::tkz
