#pragma once
// The RastrWin3 graphics component "Graph.GraphRastr" over COM.

#include <memory>

#include "core/office/com/automation_object.h"
#include "engine/api/i_graph_rastr.h"

namespace velto::rastr::com {

class ComGraphRastr final : public engine::IGraphRastr {
 public:
  explicit ComGraphRastr(std::shared_ptr<AutomationObject> graph, std::shared_ptr<void> keep_alive = {})
      : keep_alive_(std::move(keep_alive)), graph_(std::move(graph)) {}

  // The workspace must be the COM one: the component reads the package's own object.
  void read_from_rastr_int(engine::IRastr& workspace, const std::string& attributes,
                           const std::string& tables) override;
  void import_dxf(const std::string& path) override;

 private:
  std::shared_ptr<void> keep_alive_;
  std::shared_ptr<AutomationObject> graph_;
};

}  // namespace velto::rastr::com
