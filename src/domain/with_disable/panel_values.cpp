/*
 * Reads single settings of a task panel as a flag, a number or a text, with a plain default where
 * no fitting value is found.
 */
#include "domain/with_disable/panel_values.h"

#include "core/fs/yaml_switch.h"
#include "core/text/number_parse.h"

namespace velto::contingency {
namespace {

const yaml::Node* value_of(const yaml::Node& panel, std::string_view key) {
  // A panel that is not a mapping reads as one without the key.
  return panel.is_mapping() ? panel.find(key) : nullptr;
}

}  // namespace

bool panel_flag(const yaml::Node& panel, std::string_view key) {
  return yaml::switch_on(value_of(panel, key));
}

double panel_number(const yaml::Node& panel, std::string_view key) {
  const yaml::Node* value = value_of(panel, key);
  if (!value) return 0.0;
  if (value->is_number()) return value->as_double();
  // A number written as text is parsed too. Other text gives 0.0, which the caller cannot tell
  // from a stored zero.
  if (value->is_text()) return text::try_parse_double(value->as_text()).value_or(0.0);
  return 0.0;
}

std::string panel_text(const yaml::Node& panel, std::string_view key) {
  const yaml::Node* value = value_of(panel, key);
  if (!value || !value->is_scalar() || value->is_null()) return {};
  return value->is_text() ? value->as_text() : as_text(value->to_value());
}

}  // namespace velto::contingency
