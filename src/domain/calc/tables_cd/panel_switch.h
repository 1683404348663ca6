#pragma once
// Reading the panel's switches of the tables of controlled elements (kinds, sections in other tables).

#include "core/fs/yaml_node.h"
#include "vocabulary/constants/calc_tables.h"

namespace velto::tables_cd {

// A stored truth value, or a whole number other than 0; the key's default when missing or of another type.
bool panel_switch(const yaml::Node& panel, KeyPanelCD key);

}  // namespace velto::tables_cd
