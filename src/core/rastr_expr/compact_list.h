#pragma once
// Compact number lists: a selection text that begins with "=" lists key numbers and ranges,
// "=1,5-10, 20".

#include <cstdint>
#include <string_view>
#include <vector>

namespace velto::rastr_expr {

struct KeyRange {
  std::int64_t first;
  std::int64_t last;  // equal to first for a single number
  bool contains(std::int64_t key) const { return first <= last ? key >= first && key <= last : key >= last && key <= first; }
};

// Reads a trimmed text beginning with "="; throws SelectionSyntaxError (without a position).
std::vector<KeyRange> parse_compact_list(std::string_view text);

}  // namespace velto::rastr_expr
