#pragma once
// What the task panels offer for choice, gathered in one place for the GUI layer.

#include <string>
#include <vector>

namespace velto::panel_data {

// The region names a panel offers, in panel order.
const std::vector<std::string>& REGION_NAMES();

}  // namespace velto::panel_data
