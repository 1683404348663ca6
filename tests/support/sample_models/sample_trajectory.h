#pragma once
// The tables of the samples' loading trajectory (.ut2): the settings row of ut_common and the
// increments of ut_node and ut_Gen, as the trajectory of the description gives them.

#include "support/sample_models/sample_description.h"
#include "support/sample_models/sample_tables.h"

#include <vector>

namespace velto::test::sample {

std::vector<TableRows> trajectory_tables(const Trajectory& trajectory);

}  // namespace velto::test::sample
