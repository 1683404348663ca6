#pragma once
// Reading the values of a task panel as the contingency engine needs them; a missing or foreign
// value reads as off, zero or empty.

#include <string>
#include <string_view>

#include "core/fs/yaml_node.h"

namespace velto::contingency {

bool panel_flag(const yaml::Node& panel, std::string_view key);
double panel_number(const yaml::Node& panel, std::string_view key);
std::string panel_text(const yaml::Node& panel, std::string_view key);

}  // namespace velto::contingency
