#pragma once
// Hexadecimal colour digits: "FF8C00" → 255, 140, 0.

#include <cstddef>
#include <string_view>

namespace velto::colors {

// Reads `count` pairs of hexadecimal digits from the start of `digits` into `out`; false when the
// text is shorter or a character is not a hexadecimal digit.
bool parse_hex_pairs(std::string_view digits, int* out, std::size_t count);

}  // namespace velto::colors
