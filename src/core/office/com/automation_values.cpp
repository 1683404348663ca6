/*
 * Unpacks the variant that automation calls return, trying the accepted alternatives in turn. The
 * object, integer and array readers throw with the caller's label in the message, whereas as_text
 * falls back to an empty string.
 */
#include "core/office/com/automation_values.h"

#include <cmath>

#include "core/error/error.h"
#include "core/text/number_text.h"

namespace velto {

std::shared_ptr<AutomationObject> as_object(const AutomationValue& value, std::string_view what) {
  if (const auto* object = std::get_if<std::shared_ptr<AutomationObject>>(&value); object && *object) return *object;
  throw RuntimeError("Объект COM не получен: " + std::string(what));
}

std::int64_t as_integer(const AutomationValue& value, std::string_view what) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  // Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; NaN and infinity fall through
  // to the error.
  if (const auto* d = std::get_if<double>(&value); d && std::isfinite(*d)) return static_cast<std::int64_t>(std::llround(*d));
  if (const auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  throw RuntimeError("Значение COM не является числом: " + std::string(what));
}

// The reference points into the shared array, so something must keep that array alive while the
// items are read.
const std::vector<AutomationValue>& as_array(const AutomationValue& value, std::string_view what) {
  if (const auto* array = std::get_if<std::shared_ptr<const AutomationArray>>(&value); array && *array)
    return (*array)->items;
  throw RuntimeError("Значение COM не является массивом: " + std::string(what));
}

std::string as_text(const AutomationValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) return text::float_repr(*d);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  // Empty values, objects and arrays all end here.
  return {};
}

std::shared_ptr<AutomationObject> call_object(AutomationObject& object, std::string_view method,
                                              const std::vector<AutomationValue>& arguments) {
  // The method name doubles as the label in the error.
  return as_object(object.call(method, arguments), method);
}

}  // namespace velto
