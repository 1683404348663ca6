#pragma once
// Writes the fresh values of a panel's key table into a card's values.

#include "core/enum/enum.h"
#include "core/fs/yaml_node.h"

namespace velto::gui {

template <class Table>
void set_fresh_values(yaml::Node& value, const Table& table) {
  for (const auto& entry : table) value.set(enum_name(entry.key), yaml::Node::from_value(entry.value.to_value()));
}

// Every member of a labelled key set with its default.
template <class Enum>
void set_field_defaults(yaml::Node& value) {
  for (const Enum member : enum_members<Enum>())
    value.set(enum_name(member), yaml::Node::from_value(enum_value(member).default_value.to_value()));
}

}  // namespace velto::gui
