#pragma once
// The (code, value) pairs of an ASCII DXF text, for tests that look at what a file holds.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::test {

using DxfGroup = std::pair<int, std::string>;

std::vector<DxfGroup> dxf_groups(std::string_view text);

// The groups of each object of a section ("ENTITIES", "OBJECTS", "TABLES"), each starting at its 0 group.
std::vector<std::vector<DxfGroup>> dxf_section_items(const std::vector<DxfGroup>& groups, std::string_view section);

// The first value of a code within one item, or empty.
std::string dxf_value(const std::vector<DxfGroup>& item, int code);

}  // namespace velto::test
