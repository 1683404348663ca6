#pragma once
// The node and branch frames of a new graphics file: every node of the recognised clusters at its
// grid position, every model branch once with its kind and (with routing on) its bends.

#include <cstddef>
#include <vector>

#include "core/table/data_table.h"
#include "domain/graph/energy_cluster.h"
#include "domain/graph/graph_nx.h"
#include "domain/graph/grf_layout_settings.h"

namespace velto::graph {

class RecognizeRM;

inline constexpr int NPRI_BUS = 2;
inline constexpr int NPRI_POINT = 0;
inline constexpr int MAX_IZG = 4;
// ny, k_x, k_y, npri.
const std::vector<std::string>& NODE_COLUMNS();
// ip, iq, tip, nizg and the bends. The branch frame holds them, then PARALLEL_COLUMN: the model's
// parallel number, written only where the graphics template's graph_vetv has that column.
const std::vector<std::string>& VETV_COLUMNS();
inline constexpr const char* PARALLEL_COLUMN = "np";
const std::vector<std::string>& IZG_COLUMNS();

struct GrfFrames {
  DataTable nodes;
  DataTable branches;
};

GrfFrames build_grf_tables(const Clusters& clusters, const GraphNX& graph, const GrfLayoutSettings& settings = SETTINGS,
                           bool merge = true);
// The clusters of the recognizer's manager on its model graph.
GrfFrames build_grf_tables(const RecognizeRM& recognizer, const GrfLayoutSettings& settings = SETTINGS,
                           bool merge = true);

// Where the k-th of n branches of a bus at bus_x attaches (ordered by the x of their far ends).
double bus_attachment_x(double bus_x, std::size_t k, std::size_t n, const GrfLayoutSettings& settings = SETTINGS);

// Bends of an orthogonal route from ip to iq, relative to ip; a and b are the attachment x at the
// ends (the node x when not on a bus).
std::vector<GridPoint> orthogonal_bends(GridPoint from, GridPoint to, bool from_bus, bool to_bus, double a, double b);

}  // namespace velto::graph
