#pragma once
// Literal text forms of values as the program writes them into messages and stored texts:
// texts in quotes, lists in brackets: ['Узел 1', 'Узел 2'], [1, 2.5, None].

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/number_text.h"

namespace velto::text {

// The text in single quotes ('...'), or in double quotes when it holds a single quote and no double
// quote; a backslash, the enclosing quote, tab and line breaks are escaped, and so are characters that
// do not print (control characters, no-break and other special spaces) as \xNN, \uNNNN or \UNNNNNNNN.
// Cyrillic and other printable letters are kept as they are.
std::string repr(std::string_view text);
inline std::string repr(const char* text) { return repr(std::string_view(text)); }
inline std::string repr(const std::string& text) { return repr(std::string_view(text)); }
inline std::string repr(double value) { return float_repr(value); }
inline std::string repr(std::int64_t value) { return std::to_string(value); }
inline std::string repr(int value) { return std::to_string(value); }
inline std::string repr(bool value) { return value ? "True" : "False"; }

// The items' forms (form(item)) in brackets, separated by ", ": ['a', 'b'], [] for none.
template <class Range, class Form>
std::string list_text(const Range& items, Form form) {
  std::string out = "[";
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ", ";
    out += form(item);
    first = false;
  }
  return out + "]";
}
// The same with the literal forms above.
template <class Range>
std::string list_text(const Range& items) {
  return list_text(items, [](const auto& item) { return repr(item); });
}

}  // namespace velto::text
