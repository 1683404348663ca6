/*
 * Splits a DXF text into pairs of a code line and a value line, then picks a section's objects and
 * single values out of them.
 */
#include "support/dxf_groups.h"

#include <charconv>
#include <sstream>

namespace velto::test {

std::vector<DxfGroup> dxf_groups(std::string_view text) {
  std::vector<DxfGroup> groups;
  std::istringstream in{std::string(text)};
  std::string code_line, value;
  while (std::getline(in, code_line) && std::getline(in, value)) {
    // Only the value needs its carriage return removed; number parsing stops at it in the code
    // line.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    std::size_t start = code_line.find_first_not_of(' ');
    int code = 0;
    std::from_chars(code_line.data() + start, code_line.data() + code_line.size(), code);
    groups.emplace_back(code, value);
  }
  return groups;
}

std::vector<std::vector<DxfGroup>> dxf_section_items(const std::vector<DxfGroup>& groups, std::string_view section) {
  std::vector<std::vector<DxfGroup>> items;
  bool inside = false;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const auto& [code, value] = groups[i];
    if (!inside) {
      // A section opens with two groups, the SECTION marker and its name; both are consumed here,
      // so items start after them.
      inside = code == 0 && value == "SECTION" && i + 1 < groups.size() && groups[i + 1].second == section;
      if (inside) ++i;
      continue;
    }
    if (code == 0 && value == "ENDSEC") break;
    if (code == 0) items.emplace_back();
    if (!items.empty()) items.back().push_back(groups[i]);
  }
  return items;
}

// A missing code and a present but empty value give the same result.
std::string dxf_value(const std::vector<DxfGroup>& item, int code) {
  for (const auto& [c, value] : item) {
    if (c == code) return value;
  }
  return {};
}

}  // namespace velto::test
