/*
 * Quotes text through the string overload and leaves other non-empty values to as_text.
 */
#include "core/value/value_repr.h"

namespace velto::text {

std::string repr(const Value& value) {
  if (is_empty(value)) return "None";
  if (const auto* s = std::get_if<std::string>(&value)) return repr(std::string_view(*s));
  return as_text(value);
}

}  // namespace velto::text
