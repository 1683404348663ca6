/*
 * Looks the switch up by the key's enum name; a panel that is not a mapping counts as lacking it.
 */
#include "domain/calc/tables_cd/panel_switch.h"

#include "core/fs/yaml_switch.h"
namespace velto::tables_cd {

bool panel_switch(const yaml::Node& panel, KeyPanelCD key) {
  const yaml::Node* value = panel.is_mapping() ? panel.find(enum_name(key)) : nullptr;
  return yaml::switch_on(value, enum_value(key).default_value.is_on());
}

}  // namespace velto::tables_cd
