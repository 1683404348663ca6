/*
 * Takes a panel switch from its YAML mapping only when a real boolean is stored; anything else
 * gives the field's default.
 */
#include "domain/tkz/pivot_options.h"

namespace velto::tkz {

bool read_panel_switch(const yaml::Node& values, std::string_view name, const PanelField& field) {
  const yaml::Node* value = values.is_mapping() ? values.find(name) : nullptr;
  if (value && value->is_bool()) return value->as_bool();
  return field.default_value.is_on();
}

}  // namespace velto::tkz
