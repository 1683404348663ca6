/*
 * Runs the two index adders one after the other on the same table; each is a temporary, so only
 * the table links them.
 */
#include "domain/calc/tables_cd/add_index/manager_add_index.h"

#include "domain/calc/tables_cd/add_index/add_index_drawings.h"
#include "domain/calc/tables_cd/add_index/add_index_section.h"

namespace velto {

void ManagerAddIndex::run(DataTable& data, const std::string& name_table, const yaml::Node& data_panel) {
  AddIndexDrawings().add(data, name_table, data_panel);
  AddIndexSection().add(data, name_table, data_panel);
}

}  // namespace velto
