/*
 * Passes table operations to an automation object and finds, counts and adds tables in the
 * workspace's collection. Property reads share two helpers, one for text and one for numbers,
 * while writes use put directly. Rows, cell values and selections stay in the package, so each
 * read is a COM call. ComTables holds the workspace rather than the collection and hands out new
 * ComTable wrappers.
 */
#include "infrastructure/rastr/com/com_table.h"

#include "core/office/com/automation_values.h"
#include "infrastructure/rastr/com/com_column.h"
#include "infrastructure/rastr/com/com_values.h"

namespace velto::rastr::com {

// The property name serves both as the COM member and as the label of a failure.
std::string ComTable::text_property(const char* property) const {
  return guarded(property, [&] { return as_text(table_->get(property)); });
}

long ComTable::number_property(const char* property) const {
  return guarded(property, [&] { return static_cast<long>(as_integer(table_->get(property), property)); });
}

std::string ComTable::name() const { return text_property("Name"); }
std::string ComTable::key() const { return text_property("Key"); }
void ComTable::set_key(const std::string& key) {
  guarded("Key", [&] { table_->put("Key", key); });
}

// Kept as a general value, not forced to a number, because a key need not be numeric.
engine::Value ComTable::max_key_value() const {
  return guarded("MaxKeyValue", [&] { return to_value(table_->get("MaxKeyValue")); });
}

std::string ComTable::description() const { return text_property("Description"); }
void ComTable::set_description(const std::string& description) {
  guarded("Description", [&] { table_->put("Description", description); });
}

std::string ComTable::template_name() const { return text_property("TemplateName"); }
void ComTable::set_template_name(const std::string& name) {
  guarded("TemplateName", [&] { table_->put("TemplateName", name); });
}

long ComTable::count() const { return number_property("Count"); }
long ComTable::size() const { return number_property("Size"); }
void ComTable::set_size(long rows) {
  guarded("Size", [&] { table_->put("Size", std::int64_t{rows}); });
}

// Fetches the collection anew and wraps it on each call, so a caller looping over columns does
// well to keep the result.
std::shared_ptr<engine::IColumns> ComTable::cols() const {
  return guarded("Cols", [&] { return std::make_shared<ComColumns>(table_->get_object("Cols")); });
}

// The wrapper remembers nothing of the selection; it is held on the package's side.
void ComTable::set_sel(const std::string& selection) {
  guarded("SetSel", [&] { table_->call("SetSel", {selection}); });
}

// No position is kept between calls: the caller passes the last answer back to go on and must
// recognise the end from the answer itself.
long ComTable::find_next_sel(long previous) const {
  return guarded("FindNextSel", [&] {
    return static_cast<long>(as_integer(table_->call("FindNextSel", {std::int64_t{previous}}), "FindNextSel"));
  });
}

engine::Rows ComTable::write_safe_array(const std::string& columns, const std::string& flags) const {
  return guarded("WriteSafeArray", [&] { return rows_from_automation(table_->call("WriteSafeArray", {columns, flags})); });
}

// The count of rows written where the call answers one, else the rows given.
long ComTable::read_safe_array(engine::LoadMode mode, const std::string& columns, const engine::Rows& rows) {
  return guarded("ReadSafeArray", [&] {
    // The rows are converted as a whole and sent in one call, inside the guard, so a value that
    // cannot be converted is reported as a ReadSafeArray failure.
    const AutomationValue answer =
        table_->call("ReadSafeArray", {std::int64_t{static_cast<int>(mode)}, columns, rows_to_automation(rows)});
    // For five rows, an integer answer of 3 returns 3; an empty answer, or one of another type,
    // returns 5.
    if (std::holds_alternative<std::int64_t>(answer)) return static_cast<long>(std::get<std::int64_t>(answer));
    return static_cast<long>(rows.size());
  });
}

void ComTable::del_rows() {
  guarded("DelRowS", [&] { table_->call("DelRowS"); });
}

void ComTable::dup_row(long row) {
  guarded("DupRow", [&] { table_->call("DupRow", {std::int64_t{row}}); });
}

void ComTable::add_row() {
  guarded("AddRow", [&] { table_->call("AddRow"); });
}

// Has no guard of its own: its callers invoke it inside their guarded lambdas, so a failure to get
// the collection carries their label. A new caller should do the same.
std::shared_ptr<AutomationObject> ComTables::tables() const { return workspace_->get_object("Tables"); }

int ComTables::count() const {
  return guarded("Tables.Count", [&] { return static_cast<int>(as_integer(tables()->get("Count"), "Tables.Count")); });
}

std::shared_ptr<engine::ITable> ComTables::item(const std::string& name) const {
  // The collection is a temporary that lives to the end of the full expression, long enough for
  // call_object to use the reference.
  return guarded("Tables.Item(" + name + ")",
                 [&] { return std::make_shared<ComTable>(call_object(*tables(), "Item", {name})); });
}

std::shared_ptr<engine::ITable> ComTables::item(int index) const {
  return guarded("Tables.Item",
                 [&] { return std::make_shared<ComTable>(call_object(*tables(), "Item", {std::int64_t{index}})); });
}

// Returns the package's answer unchanged, without raising for a name that is not found.
int ComTables::find(const std::string& name) const {
  return guarded("Tables.Find", [&] { return static_cast<int>(as_integer(tables()->call("Find", {name}), "Tables.Find")); });
}

// The object answered by "Add" is wrapped at once, so the new table needs no second lookup.
std::shared_ptr<engine::ITable> ComTables::add(const std::string& name) {
  return guarded("Tables.Add(" + name + ")",
                 [&] { return std::make_shared<ComTable>(call_object(*tables(), "Add", {name})); });
}

}  // namespace velto::rastr::com
