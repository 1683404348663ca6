#pragma once
// The values of the panel "Выбор оборудования" as the options read them, each with its default for
// a stored panel that lacks the key.

#include <string>

#include "application/task/data_panel.h"

namespace velto::save_i_panel {

bool create_table_node_max_i(const DataPanel& panel);
bool only_choice_equipment(const DataPanel& panel);
// A stored panel without the key reads the lower-case "create_drawings", else off.
bool create_drawings(const DataPanel& panel);
std::string section_title(const DataPanel& panel);
std::string pattern_name(const DataPanel& panel);
// Trimmed; empty when absent.
std::string drawings_name_pattern(const DataPanel& panel);

}  // namespace velto::save_i_panel
