#include "infrastructure/rastr/rastr_engine.h"

#include "core/log/log.h"
#include "core/process/environment.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/graphics/graph_rastr.h"
#include "engine/workspace/workspace.h"

#ifdef _WIN32
#include "core/office/com/com_application_factory.h"
#include "core/office/com/com_bridge.h"
#include "infrastructure/rastr/com/com_graph_rastr.h"
#include "infrastructure/rastr/com/com_rastr.h"
#endif

namespace velto::rastr {

#ifdef _WIN32
namespace {

// COM initialised for the creating thread as long as the object lives (objects are thread-affine).
std::shared_ptr<void> com_on_this_thread() {
  class ComThread {
   public:
    explicit ComThread(ComBridge& bridge) : bridge_(bridge) { bridge_.initialize_thread(); }
    ~ComThread() { bridge_.release_thread(); }
    ComThread(const ComThread&) = delete;
    ComThread& operator=(const ComThread&) = delete;

   private:
    ComBridge& bridge_;
  };
  return std::make_shared<ComThread>(*platform_com_bridge());
}

}  // namespace
#endif

// On Windows the program drives the installed package over COM unless the environment asks for the embedded
// engine; elsewhere the embedded engine is it.
RastrEngine::Kind RastrEngine::kind() {
#ifdef _WIN32
  return process::environment_variable(ENGINE_ENV) == "embedded" ? Kind::Embedded : Kind::Com;
#else
  return Kind::Embedded;
#endif
}

std::unique_ptr<engine::IRastr> RastrEngine::create_workspace() {
#ifdef _WIN32
  if (kind() == Kind::Com) {
    auto com_thread = com_on_this_thread();
    return std::make_unique<com::ComRastr>(ComApplicationFactory::dispatch("Astra.Rastr"), std::move(com_thread));
  }
#endif
  VLOG_DEBUG(velto::log::get("velto.infrastructure.rastr"), "Создана рабочая область встроенного расчётного ядра");
  return std::make_unique<engine::Workspace>(engine::engine_calculations());
}

std::unique_ptr<engine::IGraphRastr> RastrEngine::create_graph() {
#ifdef _WIN32
  if (kind() == Kind::Com) {
    auto com_thread = com_on_this_thread();
    return std::make_unique<com::ComGraphRastr>(ComApplicationFactory::dispatch("Graph.GraphRastr"),
                                                std::move(com_thread));
  }
#endif
  return std::make_unique<engine::GraphRastr>();
}

}  // namespace velto::rastr
