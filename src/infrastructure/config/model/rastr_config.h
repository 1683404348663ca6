#pragma once
// The calculation package's constants as one process-wide container.

#include <string>
#include <vector>

#include "infrastructure/config/model/graphics.h"
#include "infrastructure/config/model/rm_file.h"

namespace velto {

struct RastrConfig {
  GraphAttributesRg2 GRAPH_ATTRIBUTES_RG2 = velto::GRAPH_ATTRIBUTES_RG2;
  // Each record its own copy of the side-file extensions.
  std::vector<std::string> ADD_LOAD_EXPANSION{velto::ADD_LOAD_EXPANSION.begin(), velto::ADD_LOAD_EXPANSION.end()};
};

inline const RastrConfig RASTR_CONFIG{};

}  // namespace velto
