/*
 * Describes the node, technical-requirements and connection tables: their data fields, titles, row
 * order and sheet names. Before a table is built from a frame, data_revision prepares that frame:
 * the node kinds replace the values of buses without a one-phase fault by "-", and the connection
 * kind drops the rows of the fault node itself. The node kinds find those buses with one shared
 * mask and write the dashes through dash_rows.
 */
#include "domain/tkz/tkz_tables.h"

#include "core/table/table_select.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/tkz/node_kz.h"
#include "domain/tkz/tkz_columns.h"
#include "domain/tkz/tkz_names.h"

namespace velto::tkz {
// The column rounded to its decimals, "-" in the rows of `dashes`.
void dash_rows(DataTable& data, const BaseTableTKZ& kind, const std::string& column, const std::vector<bool>& dashes) {
  // A frame without the column is left as it is. `dashes` is indexed by row without a bounds
  // check, so it must have an entry for each row of the frame.
  const auto position = data.find(column);
  if (!position) return;
  const int digits = kind.precision_of(column);
  const Column& source = data.column(*position);
  std::vector<Value> values;
  values.reserve(source.size());
  for (std::size_t r = 0; r < source.size(); ++r) {
    // The dash wins over whatever the cell holds, and an empty cell outside the marked rows stays
    // empty. Halves go to the even digit: 0.125 at two decimals becomes 0.12.
    if (dashes[r]) values.emplace_back(std::string(VALUE_DEFAULT));
    else if (source.is_null(r)) values.emplace_back();
    else values.emplace_back(text::round_half_even(as_double(source[r]), digits));
  }
  // The column is replaced as Text because it now mixes "-" with numbers.
  data.replace_column(column, Column(ColumnType::Text, values));
}

std::set<std::string> TKZTable::manual_order_row_fields() const { return {enum_text(TableNode::NY)}; }

std::set<std::string> TKZTable::row_fields_sort_desc() const { return {enum_text(TableNode::UHOM)}; }

std::string TkzNode::name_sheet_data() const { return std::string(enum_value(NameSheetsTKZ::NODE)); }

PivotDataFields TkzNode::pivot_fields_data() const {
  return {{enum_text(TableNode::TKZ_3PH), "I(3ф), кА"}, {enum_text(TableNode::TKZ_1PH), "I(1ф), кА"}};
}

std::string TkzNode::default_title() const { return std::string(TKZ_NODE_TITLE); }

// The static is shared by all objects that use this override, and the reference lets the caller
// advance it. A kind that needs its own numbering has to override the method, as the two other
// kinds here do.
int& TkzNode::sheet_counter() const {
  static int counter = 0;
  return counter;
}

PivotDataFields TkzNodeTT::pivot_fields_data() const {
  return {{enum_text(TableNode::TKZ_3PH), "I(3ф), кА"},
          {enum_text(TableNode::TKZ_1PH), "I(1ф), кА"},
          {enum_text(TableNode::TKZ_MAX), "Iоткл., кА"},
          {enum_text(TableNode::TKZ_SHOCK), "iуд., кА"},
          {enum_text(TableNode::TKZ_TIME_CONSTANT_3F), "Ta экв, c."},
          {enum_text(TableNode::TKZ_TIME_CONSTANT_1F), "Ta(0) экв, c."},
          {enum_text(TableNode::TIME_KZ), "tоткл., c."},
          {enum_text(TableNode::I_THERMAL_MAX), "Iтерм.экв., кА"}};
}

// The number is fixed at 1 here, while the other two kinds leave "{num}" in their titles.
std::string TkzNodeTT::default_title() const {
  return text::replace(TKZ_NODE_TITLE, "{num}", "1") + " Технические требования к оборудованию.";
}

int& TkzNodeTT::sheet_counter() const {
  static int counter = 0;
  return counter;
}

namespace {

// The rows whose one-phase current is 0: buses without a one-phase fault (a generator's own bus with
// an isolated neutral); empty when there are none.
std::vector<bool> rows_without_one_phase_fault(const DataTable& data) {
  const auto position = data.find(enum_text(TableNode::TKZ_1PH));
  if (!position) return {};
  const Column& column = data.column(*position);
  std::vector<bool> zero(column.size(), false);
  bool any = false;
  for (std::size_t r = 0; r < column.size(); ++r) {
    const Value v = column[r];
    // An empty or text cell does not count as zero, so a missing current is not turned into "-".
    zero[r] = is_number(v) && as_double(v) == 0;
    any = any || zero[r];
  }
  // The empty result spares callers a pass over the column: without a zero current it is neither
  // rounded nor retyped.
  return any ? zero : std::vector<bool>{};
}

}  // namespace

// A bus without a one-phase fault shows "-", not a current of 0.0 kA.
DataTable TkzNode::data_revision(DataTable data) const {
  const std::vector<bool> zero = rows_without_one_phase_fault(data);
  if (!zero.empty()) dash_rows(data, *this, enum_text(TableNode::TKZ_1PH), zero);
  return data;
}

DataTable TkzNodeTT::data_revision(DataTable data) const {
  // The mask is taken before the first dash_rows call, because that call overwrites the zeros it
  // is built from; the second call needs the same rows.
  const std::vector<bool> zero = rows_without_one_phase_fault(data);
  if (zero.empty()) return data;
  dash_rows(data, *this, enum_text(TableNode::TKZ_1PH), zero);
  dash_rows(data, *this, enum_text(TableNode::TKZ_TIME_CONSTANT_1F), zero);
  return data;
}

std::map<std::string, int> TkzVetv::precision() const { return {{enum_text(TableVetv::TIME_KZ), 3}}; }

std::string TkzVetv::name_sheet_data() const { return std::string(enum_value(NameSheetsTKZ::VETV)); }

PivotDataFields TkzVetv::pivot_fields_data() const {
  return {{enum_text(TableVetv::TKZ_3PH), "I(3ф) прис., кА"},
          {enum_text(TableVetv::TKZ_1PH), "I(1ф) прис., кА"},
          {enum_text(TableVetv::TKZ_3PH_MAX), "I(3ф) макс., кА"},
          {enum_text(TableVetv::TKZ_1PH_MAX), "I(1ф) макс., кА"}};
}

std::string TkzVetv::default_title() const {
  return std::string(TKZ_NODE_TITLE) + std::string(TKZ_VETV_TITLE_SUFFIX);
}

int& TkzVetv::sheet_counter() const {
  static int counter = 0;
  return counter;
}

DataTable TkzVetv::data_revision(DataTable data) const {
  const std::string name = enum_text(TableVetv::NAME);
  if (!data.contains(name)) return data;
  // Rows with an empty name are kept; just an exact text match with the fault node's name is
  // dropped.
  return filter_rows(data, name, [](const Value& v) { return !(is_text(v) && as_text(v) == NodeKZ::NAME_VETV_KZ_NODE); });
}

std::vector<std::string> TkzVetv::get_row_fields(const DataTable& data) const {
  auto fields = TKZTable::get_row_fields(data);
  // The name goes last, after the fields of the base kind. Without it the connections of one node
  // would share the same row fields and could not be told apart.
  fields.push_back(enum_text(TableVetv::NAME));
  return fields;
}

}  // namespace velto::tkz
