/*
 * Finds or creates the worksheet table that serves as the pivot's source, so pivots sharing a
 * sheet reuse one table.
 */
#include "core/office/excel_pivot/excel_pivot_source.h"

#include "core/office/com/automation_values.h"
#include "core/office/office_constants.h"

namespace velto {

std::shared_ptr<AutomationObject> pivot_source_table(AutomationObject& sheet, const std::string& sheet_name) {
  auto tables = sheet.get_object("ListObjects");
  if (as_integer(tables->get("Count"), "ListObjects.Count") > 0) return call_object(*tables, "Item", {std::int64_t{1}});
  const AutomationValue used = sheet.get_object("UsedRange");
  auto table = call_object(*tables, "Add", {std::int64_t{OFFICE_CONSTANTS.pivot.xlSrcRange}, used});
  std::string name = "Таблица_";
  // Excel forbids spaces in table names, so they are dropped: "Data 1" gives "Таблица_Data1".
  for (const char c : sheet_name)
    if (c != ' ') name += c;
  table->put("Name", name);
  return table;
}

}  // namespace velto
