#pragma once
// Turns the frames read from a model into the model graph, with the display attributes the graph
// views use: colour, label and size of nodes; length, width and dash of branches.

#include "domain/graph/graph_nx.h"
#include "domain/graph/rm_frames.h"

namespace velto::graph {

// Node size in the views by nominal voltage, kV.
int size_node(double uhom);

class BuilderNx {};

class BuilderNxFromRM : public BuilderNx {
 public:
  static constexpr int LENGTH_LEP = 30;
  static constexpr int LENGTH_TRANSFORMER = 15;
  static constexpr int LENGTH_SWITCH = 10;
  static constexpr int LENGTH_DEFAULT = 20;

  // Nodes, then branches (those whose ip node was read), then the zones with rows.
  static GraphNX create_example(const RmFrames& frames);
  // Pixels of a branch in the HTML view.
  static int branch_length(double tip, double r, double x, double uhom);
  // Integer part of uhom / 50, plus 1.
  static int branch_width(double uhom);
};

}  // namespace velto::graph
