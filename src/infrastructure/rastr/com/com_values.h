#pragma once
// The values of the automation surface and those of a COM automation object, both ways, and COM
// failures as the engine error, so that callers above the model layer see one error kind whichever
// implementation runs.

#include <exception>
#include <string_view>
#include <utility>

#include "core/office/com/automation_object.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/api/rastr_types.h"

namespace velto::rastr::com {

AutomationValue to_automation(const engine::Value& value);
// A switch answered as a COM boolean reads as 0 or 1, as the embedded engine gives it; an object or
// an array is no cell value and raises.
engine::Value to_value(const AutomationValue& value);

// Rows as one two-dimensional array (rows by columns), and back; nothing reads as no rows.
AutomationValue rows_to_automation(const engine::Rows& rows);
engine::Rows rows_from_automation(const AutomationValue& value);

// Runs one call on a COM object; any failure but the engine's own comes out as the engine error with
// the call's name and the cause's text.
template <class Call>
decltype(auto) guarded(std::string_view call, Call&& body) {
  try {
    return std::forward<Call>(body)();
  } catch (const engine::RastrEngineError&) {
    throw;
  } catch (const std::exception& error) {
    throw engine::RastrEngineError(std::string(call) + ": " + error.what());
  }
}

}  // namespace velto::rastr::com
