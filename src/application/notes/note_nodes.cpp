/*
 * Converts values between YAML nodes and note nodes, one recursive function for each direction.
 * Scalars are passed on by kind, while lists and maps are rebuilt element by element to any depth,
 * in the order the source yields them.
 */
#include "application/notes/note_nodes.h"

namespace velto {

notes::Node content_node(const yaml::Node& value) {
  switch (value.kind()) {
    case yaml::Node::Kind::null: return {};
    case yaml::Node::Kind::boolean: return value.as_bool();
    case yaml::Node::Kind::integer: return value.as_int();
    case yaml::Node::Kind::real: return value.as_double();
    case yaml::Node::Kind::text: return value.as_text();
    case yaml::Node::Kind::sequence: {
      notes::Node::List items;
      for (const yaml::Node& item : value.items()) items.push_back(content_node(item));
      return items;
    }
    // Mappings are handled here as the remaining kind, so a kind newly added to yaml::Node would
    // also be read through entries() unless it gets its own case.
    default: {
      notes::Node::Map entries;
      for (const auto& [key, item] : value.entries()) entries.emplace_back(key, content_node(item));
      return entries;
    }
  }
}

yaml::Node panel_node(const notes::Node& value) {
  if (value.is_bool()) return value.as_bool();
  if (value.is_int()) return value.as_int();
  if (value.is_double()) return value.as_double();
  if (value.is_text()) return value.as_text();
  if (value.is_list()) {
    yaml::Node items = yaml::Node::sequence();
    for (const notes::Node& item : value.as_list()) items.push_back(panel_node(item));
    return items;
  }
  if (value.is_map()) {
    yaml::Node entries = yaml::Node::mapping();
    for (const auto& [key, item] : value.as_map()) entries.set(key, panel_node(item));
    return entries;
  }
  // A value that matches none of the tests above becomes a default node, the counterpart of the
  // null case in content_node.
  return {};
}

}  // namespace velto
