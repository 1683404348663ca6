#pragma once
// Reading the values automation objects hand back: objects, numbers and texts, with a clear error when a
// member holds something else.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/office/com/automation_object.h"

namespace velto {

// The object the value holds; RuntimeError naming `what` when it holds none.
std::shared_ptr<AutomationObject> as_object(const AutomationValue& value, std::string_view what);
// The number the value holds as an integer; RuntimeError naming `what` otherwise.
std::int64_t as_integer(const AutomationValue& value, std::string_view what);
// The items of the array the value holds; RuntimeError naming `what` when it holds none.
const std::vector<AutomationValue>& as_array(const AutomationValue& value, std::string_view what);
// The text the value holds (numbers in their plain form, nothing as "").
std::string as_text(const AutomationValue& value);

// object.method(arguments) as an object ("Item", "Range", "Add", ...).
std::shared_ptr<AutomationObject> call_object(AutomationObject& object, std::string_view method,
                                              const std::vector<AutomationValue>& arguments = {});

}  // namespace velto
