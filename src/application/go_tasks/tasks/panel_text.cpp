/*
 * Reads single values from a panel's stored YAML; the readers differ in what they do with a
 * missing key or a value of another type.
 */
#include "application/go_tasks/tasks/panel_text.h"

#include "core/text/strings.h"
#include "core/value/value.h"
#include "domain/tkz/pivot_options.h"

namespace velto {

std::string panel_text(const DataPanel& panel, std::string_view key) {
  const yaml::Node* value = panel.values().find(key);
  // Lists and mappings also give an empty text.
  if (!value || !value->is_scalar()) return {};
  return as_text(value->to_value());
}

std::string stored_text(const DataPanel& panel, std::string_view key) {
  const yaml::Node* value = panel.values().find(key);
  // Unlike panel_text, a stored number is not converted: it gives an empty text.
  return value && value->is_text() ? value->as_text() : std::string();
}

std::string stripped_text(const DataPanel& panel, std::string_view key) {
  return std::string(text::strip(stored_text(panel, key)));
}

std::string text_or_default(const DataPanel& panel, std::string_view key, const PanelField& field) {
  const yaml::Node* value = panel.values().find(key);
  // Any stored text wins over the default, even an empty one.
  if (value && value->is_text()) return value->as_text();
  return std::string(field.default_value.text());
}

bool switch_or_default(const DataPanel& panel, std::string_view key, const PanelField& field) {
  return tkz::read_panel_switch(panel.values(), key, field);
}

}  // namespace velto
