#pragma once
// A check of the group structure of an ASCII DXF text before the DXF library reads it: the library
// reads damaged files without a word (or loops on over-long lines), so a truncated file, a group
// code that is not a number, or a count larger than the file could hold is refused here.

#include <optional>
#include <string>
#include <string_view>

namespace velto::dxf {

// Nothing for a sound file, else what is wrong, in Russian ("строка 12: код группы «x» не число").
std::optional<std::string> find_structure_fault(std::string_view text);

// The library's longest line (its line buffer); longer lines are refused.
inline constexpr std::size_t kMaxDxfLineBytes = 1000;

}  // namespace velto::dxf
