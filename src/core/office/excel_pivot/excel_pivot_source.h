#pragma once
// The worksheet table a native pivot is built on, over Excel's automation interface.

#include <memory>
#include <string>

#include "core/office/com/automation_object.h"

namespace velto {

// The first worksheet table of the source sheet, or a new one over the sheet's whole used range
// (not the block around A1, which ends at the first blank row or column).
std::shared_ptr<AutomationObject> pivot_source_table(AutomationObject& sheet, const std::string& sheet_name);

}  // namespace velto
