#pragma once
// The model graph as a GEXF 1.2 file for Gephi: a directed multigraph, every node and every
// parallel edge with all their attributes, each attribute declared once with its type.

#include <string>

#include "domain/graph/views/base_gui_nx.h"

namespace velto::graph {

class Gephi final : public BaseGuiNX {
 public:
  void visualize(const GraphNX& graph, const std::filesystem::path& path_save) const override;
  // The GEXF text of the graph.
  static std::string gexf_text(const GraphNX& graph);
};

}  // namespace velto::graph
