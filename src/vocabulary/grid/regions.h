#pragma once
// The regions a task may name, and the other spellings under which sources write some of them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::grid {

// The 89 region names offered by the task panels, in panel order.
const std::vector<std::string>& ALL_REGION_NAME();

// Region → its other spellings, for 14 regions, in this order.
const std::vector<std::pair<std::string, std::vector<std::string>>>& OTHER_REGION_NAME();

// The other spellings of a region; empty when it has none.
const std::vector<std::string>& other_region_names(std::string_view region);

bool is_known_region(std::string_view region);

}  // namespace velto::grid
