#pragma once
// The two AI steps on clusters: short names of lines and the main node of each voltage class.

#include "domain/graph/ai_service.h"
#include "domain/graph/energy_cluster.h"

namespace velto::graph {

// Sets name_common of the lines the AI helper names.
void ai_batch_line_names(const Clusters& lines, const GraphNX& graph, RecognitionAiService& service);
// (cluster id, voltage class) → the node the AI helper chose.
NodeChoices ai_batch_node_for_na(const Clusters& clusters, const GraphNX& graph, RecognitionAiService& service,
                                 double min_u = 35);

}  // namespace velto::graph
