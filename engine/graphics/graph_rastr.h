#pragma once
// The embedded graphics object ("Graph.GraphRastr"). read_from_rastr_int takes the graphics of an
// embedded workspace as they are at that moment (graphics_drawing.h; the attribute and table lists
// are accepted and not needed); import_dxf writes them as a DXF file (dxf_file.h). Without the
// graphics tables — graph_node missing, or nothing read yet — import_dxf raises an error whose text
// names "graph_node", "Graph.GraphRastr" and "Не найдена таблица", which the drawings recognise as
// missing graphics.

#include <optional>
#include <string>

#include "engine/api/i_graph_rastr.h"
#include "engine/graphics/graphics_drawing.h"

namespace velto::engine {

class GraphRastr final : public IGraphRastr {
 public:
  void read_from_rastr_int(IRastr& workspace, const std::string& attributes, const std::string& tables) override;
  void import_dxf(const std::string& path) override;

 private:
  std::optional<GraphicsDrawing> drawing_;
};

}  // namespace velto::engine
