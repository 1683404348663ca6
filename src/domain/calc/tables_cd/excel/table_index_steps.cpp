/*
 * Adds no columns: one step leaves its table untouched, the other returns a copy.
 */
#include "domain/calc/tables_cd/excel/table_index_steps.h"

namespace velto::tables_cd {

void add_index_columns(DataTable& /*data*/, const std::string& /*name_table*/, const yaml::Node& /*data_panel*/) {}

DataTable add_line_end_columns(const DataTable& data) { return data; }

}  // namespace velto::tables_cd
