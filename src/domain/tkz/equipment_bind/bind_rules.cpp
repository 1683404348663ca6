/*
 * Reads loosely typed sheet cells into the filters, the voltage and the key by which a row is
 * bound. Both filter readers go through filter_values and differ in the function that reads one
 * number. They give no value when a cell holds no usable restriction, so the caller must take that
 * as no filter, not as an empty result. lookup_key takes the voltage that binding_voltage
 * returned, so the voltage has to be settled first.
 */
#include "domain/tkz/equipment_bind/bind_rules.h"

#include <fmt/format.h>

#include <cmath>
#include <set>

#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "domain/tkz/equipment/equipment_row.h"
#include "domain/tkz/tkz_columns.h"

namespace velto::tkz {
namespace {

// A real is accepted when finite and without a fraction: 3.0 gives 3, while 3.5 gives no value.
std::optional<std::int64_t> whole_number(const Value& value) {
  if (velto::is_int(value)) return std::get<std::int64_t>(value);
  if (is_double(value)) {
    const double v = std::get<double>(value);
    if (std::isfinite(v) && v == std::trunc(v)) return static_cast<std::int64_t>(v);
    return std::nullopt;
  }
  if (is_text(value)) return text::try_parse_int(text::strip(std::get<std::string>(value)));
  return std::nullopt;
}


// A text cell holding "," read part by part; every part must read.
template <class Number, class Read>
std::optional<std::vector<Number>> filter_values(const Value& cell, Read read) {
  if (is_blank_or_zero(cell)) return std::nullopt;
  std::vector<Number> values;
  if (is_text(cell) && std::get<std::string>(cell).find(',') != std::string::npos) {
    for (const std::string& part : text::split(std::get<std::string>(cell), ",")) {
      const auto number = read(Value(part));
      // One unreadable part drops the whole filter, so "1,x" leaves the candidates unrestricted
      // instead of narrowing them to 1.
      if (!number) return std::nullopt;
      values.push_back(static_cast<Number>(*number));
    }
    return values;
  }
  const auto number = read(cell);
  if (!number) return std::nullopt;
  return std::vector<Number>{static_cast<Number>(*number)};
}

}  // namespace

std::optional<Value> cell_of(const RowView& row, const std::string& column) {
  const auto position = row.table().find(ColumnKey(column));
  if (!position) return std::nullopt;
  return row[*position];
}

std::optional<double> real_number(const Value& value) {
  if (velto::is_int(value) || is_double(value)) return as_double(value);
  if (is_text(value)) return text::try_parse_double(text::strip(std::get<std::string>(value)));
  return std::nullopt;
}

std::string FoundNode::repr() const {
  return fmt::format("ny={}, dname={}, uhom={}, score={}", ny, dname, uhom, score);
}

bool is_blank_or_zero(const Value& cell) {
  if (is_empty(cell)) return true;
  if (is_text(cell)) {
    const std::string_view t = text::strip(std::get<std::string>(cell));
    if (t.empty()) return true;
    const auto number = text::try_parse_double(t);
    // Text that is no number counts as filled, whereas "0.0" counts as zero.
    return number && *number == 0;
  }
  return is_number(cell) && as_double(cell) == 0;
}

std::optional<std::vector<std::int64_t>> whole_number_filter(const Value& cell) {
  return filter_values<std::int64_t>(cell, whole_number);
}

std::optional<std::vector<double>> voltage_filter(const Value& cell) {
  return filter_values<double>(cell, real_number);
}

Value binding_voltage(const RowView& row) {
  const Value cell = row[ColumnKey(enum_text(TableEquipment::UNOM))];
  if (!is_blank_or_zero(cell)) return cell;
  // The set merges equal answers and holds "no class" as an answer of its own: 110 and 110 leave
  // one element, 110 and no class leave two, and the cell is then returned as it was.
  std::set<std::optional<int>> answers;
  for (const TableEquipment column : {TableEquipment::TYPE, TableEquipment::VETV_NAME}) {
    if (const auto text = cell_of(row, enum_text(column))) answers.insert(find_unom(as_text(*text)));
  }
  if (answers.size() > 1) return cell;
  if (answers.empty() || !*answers.begin()) return Value();
  return Value(std::int64_t{**answers.begin()});
}

// The filter cells belong to the key because one name can bind to different nodes in different
// districts. They enter as raw text, so "1,2" and "2,1" make separate keys.
std::string lookup_key(const RowView& row, const Value& voltage) {
  std::string key(text::strip(as_text(row[ColumnKey(enum_text(TableEquipment::NAME))])));
  for (const TableEquipmentForBindRM column : {TableEquipmentForBindRM::NA, TableEquipmentForBindRM::NPA}) {
    if (const auto cell = cell_of(row, enum_text(column))) key += " | " + enum_text(column) + "=" + as_text(*cell);
  }
  return key + " | U=" + as_text(voltage);
}

}  // namespace velto::tkz
