/*
 * Passes column and collection operations to automation objects by member name, properties through
 * get and methods through call. Arguments are converted to automation values on the way out and
 * answers to engine types on the way back. Each operation runs inside guarded with its own label,
 * conversion included, so a failure in either step is reported under that label.
 */
#include "infrastructure/rastr/com/com_column.h"

#include "core/office/com/automation_values.h"
#include "infrastructure/rastr/com/com_values.h"

namespace velto::rastr::com {
namespace {

// The width of `long` depends on the platform, so rows are widened to the 64-bit integer that
// automation values hold.
AutomationValue row_index(long row) { return std::int64_t{row}; }

}  // namespace

std::string ComColumn::name() const {
  return guarded("Name", [&] { return as_text(column_->get("Name")); });
}

engine::ColumnType ComColumn::type() const {
  return guarded("type", [&] { return static_cast<engine::ColumnType>(as_integer(column_->get("type"), "type")); });
}

int ComColumn::index() const {
  return guarded("Index", [&] { return static_cast<int>(as_integer(column_->get("Index"), "Index")); });
}

engine::Value ComColumn::z(long row) const {
  return guarded("Z", [&] { return to_value(column_->call("Z", {row_index(row)})); });
}

std::string ComColumn::zs(long row) const {
  return guarded("ZS", [&] { return as_text(column_->call("ZS", {row_index(row)})); });
}

void ComColumn::set_z(long row, const engine::Value& value) {
  // A row index and a value travel in one list, in the order the COM method takes them.
  guarded("SetZ", [&] { column_->call("SetZ", {row_index(row), to_automation(value)}); });
}

void ComColumn::calc(const engine::Value& value_or_formula) {
  guarded("Calc", [&] { column_->call("Calc", {to_automation(value_or_formula)}); });
}

engine::Value ComColumn::prop(engine::ColumnProp code) const {
  return guarded("Prop", [&] { return to_value(column_->call("Prop", {std::int64_t{static_cast<int>(code)}})); });
}

void ComColumn::set_prop(int code, const engine::Value& value) {
  guarded("SetProp", [&] { column_->call("SetProp", {std::int64_t{code}, to_automation(value)}); });
}

int ComColumns::count() const {
  return guarded("Cols.Count", [&] { return static_cast<int>(as_integer(columns_->get("Count"), "Cols.Count")); });
}

// The label carries the requested name, so a failed lookup tells which column was asked for.
std::shared_ptr<engine::IColumn> ComColumns::item(const std::string& name) const {
  return guarded("Cols.Item(" + name + ")",
                 [&] { return std::make_shared<ComColumn>(call_object(*columns_, "Item", {name})); });
}

std::shared_ptr<engine::IColumn> ComColumns::item(int index) const {
  return guarded("Cols.Item", [&] {
    // Both item overloads call the same COM member; the type of the argument, integer or text,
    // decides how it looks the column up.
    return std::make_shared<ComColumn>(call_object(*columns_, "Item", {std::int64_t{index}}));
  });
}

// The answer is passed on as it comes; Columns::find is where a negative one is read as a missing
// column.
int ComColumns::find(const std::string& name) const {
  return guarded("Cols.Find", [&] { return static_cast<int>(as_integer(columns_->call("Find", {name}), "Cols.Find")); });
}

std::shared_ptr<engine::IColumn> ComColumns::add(const std::string& name, engine::ColumnType type) {
  return guarded("Cols.Add(" + name + ")", [&] {
    return std::make_shared<ComColumn>(
        call_object(*columns_, "Add", {name, std::int64_t{static_cast<int>(type)}}));
  });
}

}  // namespace velto::rastr::com
