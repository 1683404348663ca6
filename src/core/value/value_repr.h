#pragma once
// Literal text forms of cell values for messages: None, True/False, 5, 5.0, 'text', and lists of them.

#include <string>

#include "core/text/repr.h"
#include "core/value/value.h"

namespace velto::text {

// None, True/False, 5, 5.0, 'text'.
std::string repr(const Value& value);

// [None, True, 5, 5.0, 'text'].
inline std::string list_text(const Row& values) {
  return list_text(values, [](const Value& value) { return repr(value); });
}

}  // namespace velto::text
