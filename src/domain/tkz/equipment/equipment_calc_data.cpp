/*
 * Turns rows of the merged node and connection tables into typed records, and records back into
 * rows for output. build_node_map and build_branch_map make one title list per table, wrap each
 * row in a StoredRow and group the records from from_row under a node number or branch key. A
 * record keeps its source row beside the typed fields: with_thermal_recalc changes typed fields of
 * a copy, and to_output_dict lays them over the source row. The source values sit behind shared
 * pointers to const, so copies of a record share them without affecting each other.
 */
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

// Gives a view for lookups, so reading a row builds no string per field; to_dict needs owned
// titles and uses enum_text instead.
template <class E>
std::string_view title_view(E column) {
  return enum_value(column);
}

// Turns a real NaN into the empty value, so callers of StoredRow::get have one form of "no value"
// to test for.
Value without_nan(const Value& value) {
  if (const auto* real = std::get_if<double>(&value); real && std::isnan(*real)) return {};
  return value;
}

// Missing, empty and non-numeric values read as 0.
double lenient_real(const StoredRow& row, std::string_view column) {
  const Value value = row.get(column);
  if (is_number(value)) {
    const double number = as_double(value);
    // An infinity also reads as 0, since it would otherwise exceed every rating in the later
    // comparisons.
    return std::isfinite(number) ? number : 0.0;
  }
  if (const auto* text = std::get_if<std::string>(&value)) return text::try_parse_double(*text).value_or(0.0);
  return 0.0;
}

// Cuts the fraction toward zero: 101.7 gives 101 and -1.7 gives -1. A missing key column therefore
// reads as number 0.
std::int64_t lenient_int(const StoredRow& row, std::string_view column) {
  return static_cast<std::int64_t>(std::trunc(lenient_real(row, column)));
}

std::string text_of(const StoredRow& row, std::string_view column) { return as_text(row.get(column)); }

// Fills the fields both record kinds share. The flag picks the connection titles, except for the
// two time constants, which are read under the node titles in both cases; BranchCalcData::to_dict
// writes them back under those same titles.
void read_common(CalcDataBase& record, const StoredRow& row, bool branch) {
  using N = TableNode;
  using V = TableVetv;
  record.tkz_shock = lenient_real(row, branch ? title_view(V::TKZ_SHOCK) : title_view(N::TKZ_SHOCK));
  record.time_constant_3f = lenient_real(row, title_view(N::TKZ_TIME_CONSTANT_3F));
  record.time_constant_1f = lenient_real(row, title_view(N::TKZ_TIME_CONSTANT_1F));
  record.time_kz = lenient_real(row, branch ? title_view(V::TIME_KZ) : title_view(N::TIME_KZ));
  record.i_thermal_3f = lenient_real(row, branch ? title_view(V::I_THERMAL_3F) : title_view(N::I_THERMAL_3F));
  record.i_thermal_1f = lenient_real(row, branch ? title_view(V::I_THERMAL_1F) : title_view(N::I_THERMAL_1F));
  record.i_thermal_max = lenient_real(row, branch ? title_view(V::I_THERMAL_MAX) : title_view(N::I_THERMAL_MAX));
  record.b_thermal_3f = lenient_real(row, branch ? title_view(V::B_THERMAL_3F) : title_view(N::B_THERMAL_3F));
  record.b_thermal_1f = lenient_real(row, branch ? title_view(V::B_THERMAL_1F) : title_view(N::B_THERMAL_1F));
  record.b_thermal_max = lenient_real(row, branch ? title_view(V::B_THERMAL_MAX) : title_view(N::B_THERMAL_MAX));
}

// The larger of the non-zero values; `kept` when both are 0.
double largest_non_zero(double a, double b, double kept) {
  // For example (0, 5, 7) gives 5, (4, 5, 7) gives 5 and (0, 0, 7) gives 7.
  if (a == 0 && b == 0) return kept;
  if (a == 0) return b;
  if (b == 0) return a;
  return std::max(a, b);
}

}  // namespace

// Builds a title list of its own, in mapping order. For many rows of one table use the other
// constructor, which shares the list.
StoredRow::StoredRow(const RowMapping& mapping) {
  auto titles = std::make_shared<std::vector<std::string>>();
  Row values;
  titles->reserve(mapping.size());
  values.reserve(mapping.size());
  for (const auto& [column, value] : mapping) {
    titles->push_back(column);
    values.push_back(value);
  }
  titles_ = std::move(titles);
  values_ = std::make_shared<const Row>(std::move(values));
}

// The values must be in title order and as many as the titles, because the readers index both
// lists with one position and do not check the length.
StoredRow::StoredRow(std::shared_ptr<const std::vector<std::string>> titles, Row values)
    : titles_(std::move(titles)), values_(std::make_shared<const Row>(std::move(values))) {}

// A linear search in which the first of several equal titles wins. A default-constructed row has
// no titles and answers with the empty value.
Value StoredRow::get(std::string_view column) const {
  if (!titles_) return {};
  for (std::size_t c = 0; c < titles_->size(); ++c)
    if ((*titles_)[c] == column) return without_nan((*values_)[c]);
  return {};
}

// Copies the values as stored: a NaN stays a NaN here, unlike in get.
RowMapping StoredRow::mapping() const {
  RowMapping out;
  if (!titles_) return out;
  out.reserve(titles_->size());
  for (std::size_t c = 0; c < titles_->size(); ++c) out.emplace_back((*titles_)[c], (*values_)[c]);
  return out;
}

void overlay(RowMapping& target, RowMapping values) {
  // Reserved first, so the titles the index points at never move.
  target.reserve(target.size() + values.size());
  std::unordered_map<std::string_view, std::size_t> positions;
  positions.reserve(target.capacity());
  // emplace does not replace an existing key, so with repeated titles in the target the first
  // column receives the new value.
  for (std::size_t i = 0; i < target.size(); ++i) positions.emplace(target[i].first, i);
  for (auto& [column, value] : values) {
    if (const auto found = positions.find(column); found != positions.end()) {
      target[found->second].second = std::move(value);
    } else {
      target.emplace_back(std::move(column), std::move(value));
      // The view must point at the title now owned by the target, as the source string has been
      // moved from. Indexing it also makes a title repeated in the incoming values overwrite the
      // column just appended.
      positions.emplace(target.back().first, target.size() - 1);
    }
  }
}

// Read from the source row under the node title for both record kinds, which lets connection
// records be matched with node records of the same model.
Value CalcDataBase::rm_id() const { return raw_.get(title_view(TableNode::RM_ID)); }

std::string CalcDataBase::year() const {
  return std::string(text::strip(as_text(raw_.get(kYearColumn))));
}

// Typed fields win over the stored columns, so recalculated values show up here, and a missing
// number appears as 0 instead of empty.
RowMapping CalcDataBase::to_output_dict() const {
  RowMapping out = raw_.mapping();
  overlay(out, to_dict());
  return out;
}

// Uses the virtual tkz_3ph_calc and tkz_1ph_calc, so any change to the currents of a copy must be
// made before this call.
void CalcDataBase::recalc_thermal(double time_kz_new) {
  time_kz = time_kz_new;
  const double i3 = tkz_3ph_calc();
  const double i1 = tkz_1ph_calc();
  // Without a current or a positive time constant the formulas are skipped and the previous values
  // of this phase stay; the single-phase branch below follows the same rule.
  if (i3 != 0 && time_constant_3f > 0) {
    i_thermal_3f = calculate_thermal_equivalent_current(i3, time_kz, time_constant_3f);
    b_thermal_3f = calculate_thermal_impulse(i3, time_kz, time_constant_3f);
  }
  if (i1 != 0 && time_constant_1f > 0) {
    i_thermal_1f = calculate_thermal_equivalent_current(i1, time_kz, time_constant_1f);
    b_thermal_1f = calculate_thermal_impulse(i1, time_kz, time_constant_1f);
  }
  // The maxima come last because they depend on both phases. When both phases are 0, a maximum
  // stored on its own is kept rather than wiped.
  i_thermal_max = largest_non_zero(i_thermal_3f, i_thermal_1f, i_thermal_max);
  b_thermal_max = largest_non_zero(b_thermal_3f, b_thermal_1f, b_thermal_max);
}

NodeCalcData NodeCalcData::from_series(const RowMapping& row) { return from_row(StoredRow(row)); }

// Does not fail on a poor row: absent or unreadable numbers become 0.
NodeCalcData NodeCalcData::from_row(StoredRow row) {
  NodeCalcData record;
  record.ny = lenient_int(row, title_view(TableNode::NY));
  record.name = text_of(row, title_view(TableNode::NAME));
  record.uhom = lenient_real(row, title_view(TableNode::UHOM));
  record.tkz_3ph = lenient_real(row, title_view(TableNode::TKZ_3PH));
  record.tkz_1ph = lenient_real(row, title_view(TableNode::TKZ_1PH));
  read_common(record, row, false);
  // Moved only after the last read, because the reads above still need the row.
  record.raw_ = std::move(row);
  return record;
}

// Equality of node records compares this mapping, so a field left out here would drop out of both
// the comparison and the output row.
RowMapping NodeCalcData::to_dict() const {
  using N = TableNode;
  return {{enum_text(N::NY), Value{ny}},
          {enum_text(N::NAME), Value{name}},
          {enum_text(N::UHOM), Value{uhom}},
          {enum_text(N::TKZ_3PH), Value{tkz_3ph}},
          {enum_text(N::TKZ_1PH), Value{tkz_1ph}},
          {enum_text(N::TKZ_SHOCK), Value{tkz_shock}},
          {enum_text(N::TKZ_TIME_CONSTANT_3F), Value{time_constant_3f}},
          {enum_text(N::TKZ_TIME_CONSTANT_1F), Value{time_constant_1f}},
          {enum_text(N::TIME_KZ), Value{time_kz}},
          {enum_text(N::I_THERMAL_3F), Value{i_thermal_3f}},
          {enum_text(N::I_THERMAL_1F), Value{i_thermal_1f}},
          {enum_text(N::I_THERMAL_MAX), Value{i_thermal_max}},
          {enum_text(N::B_THERMAL_3F), Value{b_thermal_3f}},
          {enum_text(N::B_THERMAL_1F), Value{b_thermal_1f}},
          {enum_text(N::B_THERMAL_MAX), Value{b_thermal_max}}};
}

NodeCalcData NodeCalcData::with_thermal_recalc(double time_kz_new) const {
  NodeCalcData copy = *this;
  copy.recalc_thermal(time_kz_new);
  return copy;
}

BranchCalcData BranchCalcData::from_series(const RowMapping& row) { return from_row(StoredRow(row)); }

// The beginning node goes into ny, the field that holds the node number in node records, and
// together with ny_end and np_ forms the key used by build_branch_map.
BranchCalcData BranchCalcData::from_row(StoredRow row) {
  BranchCalcData record;
  record.ny = lenient_int(row, title_view(TableVetv::NY_BEGINNING));
  record.ny_end = lenient_int(row, title_view(TableVetv::NY_END));
  record.np_ = lenient_int(row, title_view(TableVetv::NP));
  record.name = text_of(row, title_view(TableVetv::NAME));
  record.tkz_3ph_max = lenient_real(row, title_view(TableVetv::TKZ_3PH_MAX));
  record.tkz_1ph_max = lenient_real(row, title_view(TableVetv::TKZ_1PH_MAX));
  read_common(record, row, true);
  record.raw_ = std::move(row);
  return record;
}

// The order matters for output: titles absent from the source row are appended in this order by
// overlay. Equality of connection records rests on this mapping too.
RowMapping BranchCalcData::to_dict() const {
  using V = TableVetv;
  using N = TableNode;
  return {{enum_text(V::NY_BEGINNING), Value{ny}},
          {enum_text(V::NY_END), Value{ny_end}},
          {enum_text(V::NP), Value{np_}},
          {enum_text(V::NAME), Value{name}},
          {enum_text(V::TKZ_3PH_MAX), Value{tkz_3ph_max}},
          {enum_text(V::TKZ_1PH_MAX), Value{tkz_1ph_max}},
          {enum_text(V::TKZ_SHOCK), Value{tkz_shock}},
          {enum_text(V::TIME_KZ), Value{time_kz}},
          {enum_text(V::I_THERMAL_3F), Value{i_thermal_3f}},
          {enum_text(V::I_THERMAL_1F), Value{i_thermal_1f}},
          {enum_text(V::I_THERMAL_MAX), Value{i_thermal_max}},
          {enum_text(V::B_THERMAL_3F), Value{b_thermal_3f}},
          {enum_text(V::B_THERMAL_1F), Value{b_thermal_1f}},
          {enum_text(V::B_THERMAL_MAX), Value{b_thermal_max}},
          {enum_text(N::TKZ_TIME_CONSTANT_3F), Value{time_constant_3f}},
          {enum_text(N::TKZ_TIME_CONSTANT_1F), Value{time_constant_1f}}};
}

// Works on a copy, so the record held in the map keeps its stored thermal values for the next
// equipment row.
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

namespace {

// Called once per table; each StoredRow then holds a pointer to this list instead of its own
// strings.
std::shared_ptr<const std::vector<std::string>> titles_of(const DataTable& table) {
  auto titles = std::make_shared<std::vector<std::string>>();
  titles->reserve(table.column_count());
  for (const ColumnKey& key : table.keys()) titles->push_back(key.text());
  return titles;
}

}  // namespace

NodeMap build_node_map(const DataTable& nodes) {
  NodeMap out;
  const auto titles = titles_of(nodes);
  for (std::size_t r = 0; r < nodes.row_count(); ++r) {
    NodeCalcData record = NodeCalcData::from_row(StoredRow(titles, nodes.row_values(r)));
    // An entry appears only together with its first record, so no list in the map is empty. Rows
    // with the same number, such as one per model, keep their table order.
    out[record.ny].push_back(std::move(record));
  }
  return out;
}

BranchMap build_branch_map(const DataTable& branches) {
  BranchMap out;
  const auto titles = titles_of(branches);
  for (std::size_t r = 0; r < branches.row_count(); ++r) {
    BranchCalcData record = BranchCalcData::from_row(StoredRow(titles, branches.row_values(r)));
    // The key is directional: (1, 2, 0) and (2, 1, 0) are separate entries, and a search in both
    // directions is left to the caller.
    out[record.branch_key()].push_back(std::move(record));
  }
  return out;
}

}  // namespace velto::tkz
