/*
 * Turns pairs of hexadecimal digits into numbers from 0 to 255; on a bad pair, the entries before
 * it are already written.
 */
#include "infrastructure/config/colors/hex_color.h"

#include <charconv>

namespace velto::colors {

bool parse_hex_pairs(std::string_view digits, int* out, std::size_t count) {
  if (digits.size() < 2 * count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const char* first = digits.data() + 2 * i;
    unsigned value = 0;  // unsigned: from_chars then takes no sign
    const auto [end, ec] = std::from_chars(first, first + 2, value, 16);
    // "FG" parses as 15 without an error but stops after one character, so the end is checked too.
    if (ec != std::errc() || end != first + 2) return false;
    out[i] = static_cast<int>(value);
  }
  return true;
}

}  // namespace velto::colors
