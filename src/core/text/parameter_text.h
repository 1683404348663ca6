#pragma once
// Parameter texts of the task panels: key=value pairs separated by ";", one or more lines, comments
// after "#".
//
//   parameters_from_text("ny=1, 2 # узлы\nborder=1")  → {border: "1", ny: "1,2"}

#include <map>
#include <string>
#include <string_view>

namespace velto::text {

using ParameterMap = std::map<std::string, std::string>;

// Each line cut at its first "#" and trimmed, empty lines skipped, the rest read by
// parameters_from_line; a key on a later line overrides an earlier one.
ParameterMap parameters_from_text(std::string_view text);

// "setsel=sel; na = 2" → {setsel: sel, na: 2}: every blank removed, pieces split at ";", pieces
// without "=" skipped, each split at its first "=".
ParameterMap parameters_from_line(std::string_view line);

}  // namespace velto::text
