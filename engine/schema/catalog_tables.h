#pragma once
// The table definitions of the catalogue, one function per table (or group of tables).

#include <vector>

#include "engine/schema/schema_catalog.h"

namespace velto::engine::schema {

// Topology tables; `short_circuit` adds the fields of the short-circuit model.
TableSpec node_table(bool short_circuit);
TableSpec vetv_table(bool short_circuit);
TableSpec generator_table(bool short_circuit);

TableSpec load_table();
TableSpec area_table();
TableSpec area2_table();
TableSpec darea_table();
TableSpec ngroup_table();
std::vector<TableSpec> curve_tables();      // graphik2, graphikIT
std::vector<TableSpec> device_tables();     // USHR, Reactors, FACTS
std::vector<TableSpec> setting_tables();    // com_regim, com_ekviv
std::vector<TableSpec> automation_tables(); // automation, automation_pattern
TableSpec nonsym_table();

std::vector<TableSpec> section_tables();     // sechen, grline
std::vector<TableSpec> transformer_tables(); // .trn
std::vector<TableSpec> tap_tables();         // .anc
std::vector<TableSpec> graphics_tables();    // graph_*, graph2_*
std::vector<TableSpec> trajectory_tables();  // ut_common, ut_node, ut_Gen
std::vector<TableSpec> control_value_tables();  // ots_val, ots_znach

}  // namespace velto::engine::schema
