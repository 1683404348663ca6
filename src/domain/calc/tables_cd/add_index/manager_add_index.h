#pragma once
// The index columns of a loaded table of controlled elements: drawing numbers first, then the
// section flows.

#include <string>

#include "core/fs/yaml_node.h"
#include "core/table/data_table.h"

namespace velto {

class ManagerAddIndex {
 public:
  // Changes the row labels of `data` in place (see BaseAddIndex).
  static void run(DataTable& data, const std::string& name_table, const yaml::Node& data_panel);
};

}  // namespace velto
