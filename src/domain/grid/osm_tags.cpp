/*
 * Turns bracketed tag text into a map sorted by key; blank text gives an empty map and a repeated
 * key keeps its last value.
 */
#include "domain/grid/osm_tags.h"

#include "core/error/error.h"
#include "core/text/strings.h"

namespace velto::grid {

std::map<std::string, std::string> OsmTags::in_dict(std::string_view text) {
  std::map<std::string, std::string> tags;
  const std::string_view body = text::strip(text, "[] ");
  if (body.empty()) return tags;
  // "[ power == line ][ circuits == 2 ]" has lost its outer brackets by now and splits into "power
  // == line" and "circuits == 2".
  for (const auto& piece : text::split(body, " ][ ")) {
    const auto parts = text::split(piece, "==");
    if (parts.size() != 2) throw ValueError("Неверный формат тега OSM: " + piece);
    tags[std::string(text::strip(parts[0]))] = std::string(text::strip(parts[1]));
  }
  return tags;
}

}  // namespace velto::grid
