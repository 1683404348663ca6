#pragma once
// The one factory of the calculation package's objects: a workspace for "Astra.Rastr" and a
// graphics object for "Graph.GraphRastr". On Windows they are the installed package's, over COM;
// elsewhere the embedded engine's. Nothing above the model wrappers knows which runs.

#include <memory>

#include "engine/api/i_graph_rastr.h"
#include "engine/api/i_rastr.h"

namespace velto::rastr {

class RastrEngine {
 public:
  enum class Kind { Embedded, Com };
  // Set to "embedded", it selects the embedded engine on Windows too: for machines without the package, such
  // as the tests of the Windows build under Wine.
  static constexpr const char* ENGINE_ENV = "VELTO_ENGINE";

  // Fixed for the process (and so for its child processes).
  static Kind kind();
  static std::unique_ptr<engine::IRastr> create_workspace();
  static std::unique_ptr<engine::IGraphRastr> create_graph();
};

}  // namespace velto::rastr
