/*
 * Substring tests over names and texts: keyword search lower-cases both sides before comparing,
 * while the search for part names takes the text exactly as it is written.
 */
#include "infrastructure/config/model/rm_name.h"

#include <string>

#include "core/text/case.h"

namespace velto {

bool check_in_name(std::string_view name, const Keywords& keywords) {
  const std::string lower_name = text::to_lower(name);
  for (std::string_view keyword : keywords)
    if (lower_name.find(text::to_lower(keyword)) != std::string::npos) return true;
  return false;
}

bool check_availability_in_str(std::string_view text) {
  for (std::string_view part : enum_values<KeyNameRM>())
    if (text.find(part) != std::string_view::npos) return true;
  return false;
}

}  // namespace velto
