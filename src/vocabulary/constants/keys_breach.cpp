/*
 * Checks names against the KeysBreach members and reports all the wrong ones in a single
 * ValueError.
 */
#include "vocabulary/constants/keys_breach.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "core/error/error.h"

namespace velto {

void validate_keys_breach_names(const std::vector<std::string>& names) {
  std::vector<std::string> wrong;
  for (const std::string& name : names)
    if (!enum_find_name<KeysBreach>(name)) wrong.push_back(name);
  // An empty list passes too. A wrong name given twice is listed twice.
  if (wrong.empty()) return;
  std::sort(wrong.begin(), wrong.end());
  // Sorting works on a copy, leaving the enum's own name list in order.
  std::vector<std::string_view> valid(enum_names<KeysBreach>().begin(), enum_names<KeysBreach>().end());
  std::sort(valid.begin(), valid.end());
  throw ValueError(fmt::format("Некорректные имена нарушений режима: {}. Допустимые имена: {}.", fmt::join(wrong, ", "),
                               fmt::join(valid, ", ")));
}

}  // namespace velto
