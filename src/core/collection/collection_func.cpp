/*
 * Searches one text for a list of fragments, lowercasing both sides and stopping at the first
 * fragment found.
 */
#include "core/collection/collection_func.h"

#include "core/text/case.h"

namespace velto {

bool find_in_string(const std::vector<std::string>& texts, std::string_view text) {
  const std::string lower = text::to_lower(text);
  for (const auto& item : texts)
    if (lower.find(text::to_lower(item)) != std::string::npos) return true;
  return false;
}

}  // namespace velto
