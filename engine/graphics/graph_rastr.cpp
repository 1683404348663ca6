#include "engine/graphics/graph_rastr.h"

#include "engine/api/rastr_engine_error.h"
#include "engine/workspace/workspace.h"

namespace velto::engine {

void GraphRastr::read_from_rastr_int(IRastr& workspace, const std::string& /*attributes*/,
                                     const std::string& /*tables*/) {
  auto* embedded = dynamic_cast<Workspace*>(&workspace);
  if (!embedded) throw RastrEngineError("Graph.GraphRastr: рабочая область другой реализации не поддерживается");
  workspace_ = embedded;
}

void GraphRastr::import_dxf(const std::string& /*path*/) {
  throw RastrEngineError(
      "Graph.GraphRastr: Не найдена таблица graph_node (экспорт графики в DXF во встроенном расчётном ядре пока "
      "не выполняется)");
}

}  // namespace velto::engine
