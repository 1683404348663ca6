#pragma once
// The embedded graphics object ("Graph.GraphRastr"). It reads the graphics of an embedded
// workspace; the DXF export is not built yet, so import_dxf reports the graphics as missing in the
// form the drawings recognise (the text names "graph_node", "Graph.GraphRastr" and
// "Не найдена таблица").

#include <string>

#include "engine/api/i_graph_rastr.h"

namespace velto::engine {

class Workspace;

class GraphRastr final : public IGraphRastr {
 public:
  void read_from_rastr_int(IRastr& workspace, const std::string& attributes, const std::string& tables) override;
  void import_dxf(const std::string& path) override;

 private:
  Workspace* workspace_ = nullptr;
};

}  // namespace velto::engine
