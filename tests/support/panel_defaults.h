#pragma once
// A switched-on panel holding the default of every field of its key set, as a new card stores it.

#include "core/enum/enum.h"
#include "core/fs/yaml_node.h"

namespace velto::test {

template <class Key>
yaml::Node panel_with_defaults() {
  yaml::Node values = yaml::Node::mapping();
  for (const auto& field : enum_members<Key>())
    values.set(enum_name(field), yaml::Node::from_value(enum_value(field).default_value.to_value()));
  values.set("DISABLE_PANEL", false);
  return values;
}

}  // namespace velto::test
