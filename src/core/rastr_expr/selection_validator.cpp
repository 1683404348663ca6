/*
 * Finds out whether a text is a well-formed selection by parsing it and turning a thrown
 * SelectionSyntaxError into a failed check.
 */
#include "core/rastr_expr/selection_validator.h"

#include "core/rastr_expr/compact_list.h"
#include "core/rastr_expr/program.h"
#include "core/rastr_expr/syntax_error.h"
#include "core/rastr_expr/token.h"

namespace velto::rastr_expr {

SelectionCheck validate_rastr_selection(std::string_view selection) {
  const std::string_view text = trim_expression(selection);
  // Blank text passes: the default SelectionCheck is valid and has no error.
  if (text.empty()) return {};
  try {
    // The list parser gets the text with its leading "=" still in place.
    if (text.front() == '=')
      parse_compact_list(text);
    else
      check_expression(text);
  } catch (const SelectionSyntaxError& e) {
    return {false, e.message()};
  }
  return {};
}

SelectionCheck validate_rastr_selection(const Value& selection) {
  if (const auto* text = std::get_if<std::string>(&selection)) return validate_rastr_selection(std::string_view(*text));
  return {false, "Строка выборки должна быть строкой"};
}

}  // namespace velto::rastr_expr
