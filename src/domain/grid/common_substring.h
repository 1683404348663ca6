#pragma once
// The longest piece that a group of names shares, by which a group of model nodes is named.

#include <string>
#include <vector>

namespace velto::grid {

// The longest substring of the first text that every other text holds, or matches with a partial
// ratio of 100; the leftmost of equally long ones. Empty when a text is empty.
std::string find_longest_common_substring(const std::vector<std::string>& texts);

}  // namespace velto::grid
