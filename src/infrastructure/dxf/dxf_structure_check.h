#pragma once
// A check of the group structure of an ASCII DXF text before the DXF library reads it. The library
// reads damaged files without a word, loops for ever on an over-long line, and allocates the arrays
// of a polyline, spline or leader by the count the file states, in any section and also after the
// end of file. So a truncated file, a group code that is not a number, an over-long line, or a count
// larger than the groups of its own record could hold is refused here, and only the text up to the
// end of file is handed on.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velto::dxf {

struct DxfStructure {
  std::size_t length = 0;            // of the text up to and including its "0 / EOF" group
  std::optional<std::string> fault;  // what is wrong, in Russian ("строка 12: код группы «x» не число ...")
};

DxfStructure check_dxf_structure(std::string_view text);

// The library's longest line (its line buffer); longer lines are refused.
inline constexpr std::size_t kMaxDxfLineBytes = 1000;

}  // namespace velto::dxf
