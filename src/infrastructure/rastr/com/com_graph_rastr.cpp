/*
 * Passes two graphics operations, reading from a workspace and importing a drawing file, to the
 * automation object by name.
 */
#include "infrastructure/rastr/com/com_graph_rastr.h"

#include "infrastructure/rastr/com/com_rastr.h"
#include "infrastructure/rastr/com/com_values.h"

namespace velto::rastr::com {

void ComGraphRastr::read_from_rastr_int(engine::IRastr& workspace, const std::string& attributes,
                                        const std::string& tables) {
  // Only the concrete class exposes the COM object. The pointer cast gives null for another
  // engine, which raises before the component is called.
  auto* com_workspace = dynamic_cast<ComRastr*>(&workspace);
  if (!com_workspace)
    throw engine::RastrEngineError("Graph.GraphRastr читает только рабочую область Astra.Rastr, а не " +
                                   workspace.engine_name());
  guarded("ReadFromRastrInt", [&] {
    graph_->call("ReadFromRastrInt", {com_workspace->automation_object(), attributes, tables});
  });
}

void ComGraphRastr::import_dxf(const std::string& path) {
  guarded("ImportDXF", [&] { graph_->call("ImportDXF", {path}); });
}

}  // namespace velto::rastr::com
