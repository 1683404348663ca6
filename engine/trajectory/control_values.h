#pragma once
// Controlled values (КВ) along a loading, in the tables of контр-е величины.kpr:
//   ots_val   (Num, name, table, field, key): the description, one row per quantity;
//   ots_znach (Num, name, kv, value): the values in long form, one row per quantity and record,
//             Num being the record's number, kv the quantity's Num.
// ut_FormControl describes the flow psech of every section and the voltage vras of every trajectory
// node (ut_node rows in service); AddControl records the current value of each described quantity
// (the first row its key selects; 0 when it selects none) under a name; ClearControl drops the
// values. A missing КВ table raises.

#include <string>

namespace velto::engine {

class Workspace;

void form_control_description(Workspace& workspace);
void clear_control_values(Workspace& workspace);
// `position` −1 (or past the end) appends the record's rows; otherwise they go in before that row.
void add_control_values(Workspace& workspace, long position, const std::string& name);

}  // namespace velto::engine
