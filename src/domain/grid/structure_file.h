#pragma once
// The structure file, version 1: a Structure as one JSON object and back. Objects refer to each other
// by id inside the file.

#include <nlohmann/json_fwd.hpp>

#include "domain/grid/structure.h"

namespace velto::grid {

nlohmann::ordered_json structure_to_dict(const Structure& structure);
// Fails with an error when a required key is missing or an entry cannot be made.
Structure dict_to_structure(const nlohmann::ordered_json& data);

}  // namespace velto::grid
