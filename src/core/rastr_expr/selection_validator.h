#pragma once
// Syntax check of a selection or formula text before it is used: the first error with its
// 1-based position in the trimmed text. It knows no tables or fields and evaluates nothing.

#include <string>
#include <string_view>

#include "core/value/value.h"

namespace velto::rastr_expr {

struct SelectionCheck {
  bool valid = true;
  std::string error;  // the message when not valid
  explicit operator bool() const { return valid; }
};

SelectionCheck validate_rastr_selection(std::string_view selection);
inline SelectionCheck validate_rastr_selection(const std::string& selection) {
  return validate_rastr_selection(std::string_view(selection));
}
inline SelectionCheck validate_rastr_selection(const char* selection) {
  return validate_rastr_selection(std::string_view(selection));
}
// A value that is not text is refused with "Строка выборки должна быть строкой".
SelectionCheck validate_rastr_selection(const Value& selection);

}  // namespace velto::rastr_expr
