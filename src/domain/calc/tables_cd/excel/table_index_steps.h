#pragma once
// The added columns of a loaded table: the index columns of drawing numbers and section flows, and the
// line-end voltage columns of the voltage tables.

#include <string>

#include "core/fs/yaml_node.h"
#include "core/table/data_table.h"

namespace velto::tables_cd {

void add_index_columns(DataTable& data, const std::string& name_table, const yaml::Node& data_panel);
DataTable add_line_end_columns(const DataTable& data);

}  // namespace velto::tables_cd
