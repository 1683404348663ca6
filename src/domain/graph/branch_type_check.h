#pragma once
// Lines of 100 kV and more that are really transformers: found by their impedances next to a
// node of one line and two transformers, and turned into transformers with ktr 1.

#include <optional>

#include "core/table/data_table.h"
#include "domain/graph/graph_nx.h"

namespace velto::grid {
class PowerSystemModel;
}

namespace velto::graph {

// Marks the line (ktr = 1, tip = 1) when its impedances are those of a transformer; returns it.
Attributes& analyze_vetv(Attributes& attrs);

// The corrected branches (ip, iq, np, name, ktr, sel), or none. With edit the graph's edges
// change and the rows are written into the model's vetv.
std::optional<DataTable> check_tip_vetv_nx_rm(grid::PowerSystemModel& model, GraphNX& graph, bool edit = false);

}  // namespace velto::graph
