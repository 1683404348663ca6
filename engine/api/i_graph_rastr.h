#pragma once
// The graphics object ("Graph.GraphRastr"): reads the graphics tables of a workspace and writes them as DXF.

#include <string>

#include "engine/api/i_rastr.h"

namespace velto::engine {

class IGraphRastr {
 public:
  virtual ~IGraphRastr() = default;

  // `attributes`: node and branch columns to take; `tables`: the comma list of graphics tables.
  // A workspace of another implementation raises.
  virtual void read_from_rastr_int(IRastr& workspace, const std::string& attributes, const std::string& tables) = 0;
  virtual void import_dxf(const std::string& path) = 0;
};

}  // namespace velto::engine
