#include "domain/calc/tables_cd/panel_switch.h"

namespace velto::tables_cd {

bool panel_switch(const yaml::Node& panel, KeyPanelCD key) {
  const yaml::Node* value = panel.is_mapping() ? panel.find(enum_name(key)) : nullptr;
  if (value && value->is_bool()) return value->as_bool();
  if (value && value->is_int()) return value->as_int() != 0;
  return enum_value(key).default_value.is_on();
}

}  // namespace velto::tables_cd
