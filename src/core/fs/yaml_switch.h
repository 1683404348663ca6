#pragma once
// The one reading of a stored switch (a check box of a task panel): on only when it is the YAML true.
// Task files whose switch holds anything else are refused when they are loaded, so every reader of a
// loaded task sees the same state.

#include "core/fs/yaml_node.h"

namespace velto::yaml {

// `absent` when there is no value.
inline bool switch_on(const Node* value, bool absent = false) {
  if (!value) return absent;
  return value->is_bool() && value->as_bool();
}

}  // namespace velto::yaml
