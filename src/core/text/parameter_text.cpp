/*
 * Reads key=value pairs into a map; parameters_from_text reduces the text to bare lines and merges
 * what parameters_from_line finds in each.
 */
#include "core/text/parameter_text.h"

#include "core/text/strings.h"

namespace velto::text {

ParameterMap parameters_from_text(std::string_view text) {
  ParameterMap result;
  for (const std::string& raw : split_lines(text)) {
    std::string_view line = raw;
    // Cut before the split at ";", so "a=1 # b=2; c=3" gives only a.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = strip(line);
    if (line.empty()) continue;
    for (auto& [key, value] : parameters_from_line(line)) result[key] = std::move(value);
  }
  return result;
}

ParameterMap parameters_from_line(std::string_view line) {
  ParameterMap result;
  const std::string compact = replace(line, " ", "");
  for (const std::string& raw : split(compact, ";")) {
    const std::string_view piece = strip(raw);
    const auto equals = piece.find('=');
    if (piece.empty() || equals == std::string_view::npos) continue;
    // A repeated key keeps its last value, and "a=b=c" stores "b=c" under a.
    result[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
  }
  return result;
}

}  // namespace velto::text
