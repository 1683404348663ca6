#pragma once
// Reading the panel's switches of the tables of controlled elements (kinds, sections in other tables).

#include "core/fs/yaml_node.h"
#include "vocabulary/constants/calc_tables.h"

namespace velto::tables_cd {

// The stored switch (on only for true); the key's default when missing.
bool panel_switch(const yaml::Node& panel, KeyPanelCD key);

}  // namespace velto::tables_cd
