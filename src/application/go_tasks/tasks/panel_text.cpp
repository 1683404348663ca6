#include "application/go_tasks/tasks/panel_text.h"

#include "core/value/value.h"

namespace velto {

std::string panel_text(const DataPanel& panel, std::string_view key) {
  const yaml::Node* value = panel.values().find(key);
  if (!value || !value->is_scalar()) return {};
  return as_text(value->to_value());
}

}  // namespace velto
