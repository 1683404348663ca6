#pragma once
// Panel values between the task's YAML form and the form the notes hold.

#include "core/fs/yaml_node.h"
#include "domain/explanatory_notes/core/content_tree.h"

namespace velto {

notes::Node content_node(const yaml::Node& value);
yaml::Node panel_node(const notes::Node& value);

}  // namespace velto
