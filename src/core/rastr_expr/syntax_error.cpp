/*
 * Throws a syntax error after shifting the 0-based index: 4 reads "позиция 5".
 */
#include "core/rastr_expr/syntax_error.h"

#include <fmt/format.h>

namespace velto::rastr_expr {

void fail_at(const std::string& message, std::size_t index) {
  throw SelectionSyntaxError(fmt::format("{} (позиция {})", message, index + 1), index + 1);
}

}  // namespace velto::rastr_expr
