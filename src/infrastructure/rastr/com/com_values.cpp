/*
 * Converts cells and whole row sets between the engine's variants and automation values. The row
 * functions build on the cell functions, so a cell inside an array follows the same rules as a
 * single one.
 */
#include "infrastructure/rastr/com/com_values.h"

#include "core/office/com/automation_values.h"

namespace velto::rastr::com {

AutomationValue to_automation(const engine::Value& value) {
  // The generic lambda is compiled for each alternative, so a type added to engine::Value must
  // convert to AutomationValue.
  return std::visit([](const auto& v) -> AutomationValue { return v; }, value);
}

engine::Value to_value(const AutomationValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return {};
  if (const auto* b = std::get_if<bool>(&value)) return std::int64_t{*b ? 1 : 0};
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  throw engine::RastrEngineError("Значение COM не является значением ячейки");
}

AutomationValue rows_to_automation(const engine::Rows& rows) {
  std::vector<AutomationValue> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    std::vector<AutomationValue> cells;
    cells.reserve(row.size());
    for (const auto& cell : row) cells.push_back(to_automation(cell));
    // Rows nest as arrays in an array: two rows of three cells give an outer array of two, each
    // holding three.
    out.push_back(make_automation_array(std::move(cells)));
  }
  return make_automation_array(std::move(out));
}

engine::Rows rows_from_automation(const AutomationValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return {};
  engine::Rows rows;
  for (const auto& row : as_array(value, "WriteSafeArray")) {
    engine::Row cells;
    for (const auto& cell : as_array(row, "строка WriteSafeArray")) cells.push_back(to_value(cell));
    rows.push_back(std::move(cells));
  }
  return rows;
}

}  // namespace velto::rastr::com
