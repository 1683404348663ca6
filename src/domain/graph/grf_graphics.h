#pragma once
// Writing the tables of a graphics model made empty from the graphics template: the topology with
// its text and figure blocks, then the display tables chosen by the source model.

#include "core/table/data_table.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto::graph {

inline constexpr int NODE_TEXT_RECORDS = 7;
inline constexpr int VETV_TEXT_RECORDS = 6;
inline constexpr int NODE_FIGUR_RECORDS = 3;

// graph_node and graph_vetv in load mode with their block offsets (np only where graph_vetv has it);
// graph_text and graph_figur sized and filled with their defaults.
void write_graph_topology(rastr::RastrModel& grf, const DataTable& nodes, const DataTable& branches);

// The source model is only read to see which tables and fields it has.
void apply_grf_graphics(rastr::RastrModel& grf, rastr::RastrModel& source, bool short_circuit);

}  // namespace velto::graph
