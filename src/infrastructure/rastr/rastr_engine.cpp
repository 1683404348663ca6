#include "infrastructure/rastr/rastr_engine.h"

#include "core/log/log.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/graphics/graph_rastr.h"
#include "engine/workspace/workspace.h"

namespace velto::rastr {

RastrEngine::Kind RastrEngine::kind() {
  // A Windows build that includes the COM adapter defines VELTO_RASTR_COM and creates COM objects.
#if defined(_WIN32) && defined(VELTO_RASTR_COM)
  return Kind::Com;
#else
  return Kind::Embedded;
#endif
}

std::unique_ptr<engine::IRastr> RastrEngine::create_workspace() {
  if (kind() == Kind::Com)
    throw engine::RastrEngineError("Адаптер COM для Astra.Rastr не входит в эту сборку");
  VLOG_DEBUG(velto::log::get("velto.infrastructure.rastr"), "Создана рабочая область встроенного расчётного ядра");
  return std::make_unique<engine::Workspace>(engine::engine_calculations());
}

std::unique_ptr<engine::IGraphRastr> RastrEngine::create_graph() {
  if (kind() == Kind::Com)
    throw engine::RastrEngineError("Адаптер COM для Graph.GraphRastr не входит в эту сборку");
  return std::make_unique<engine::GraphRastr>();
}

}  // namespace velto::rastr
