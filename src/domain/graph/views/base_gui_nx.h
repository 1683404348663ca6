#pragma once
// A view of a model graph written to one file.

#include <filesystem>

#include "domain/graph/graph_nx.h"

namespace velto::graph {

class BaseGuiNX {
 public:
  virtual ~BaseGuiNX() = default;
  virtual void visualize(const GraphNX& graph, const std::filesystem::path& path_save) const = 0;
};

}  // namespace velto::graph
