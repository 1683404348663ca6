#include "application/panel_data/panel_data.h"

#include "vocabulary/grid/regions.h"

namespace velto::panel_data {

const std::vector<std::string>& REGION_NAMES() { return grid::ALL_REGION_NAME(); }

}  // namespace velto::panel_data
