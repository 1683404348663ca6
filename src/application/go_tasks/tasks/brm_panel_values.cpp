/*
 * Reads the stored values of the БРМ panel, either insisting on the key or falling back on its
 * declared default.
 */
#include "application/go_tasks/tasks/brm_panel_values.h"

#include "application/go_tasks/tasks/panel_text.h"

namespace velto::brm_panel {

std::string required_text(const DataPanel& panel, KeyPanelBRM key) {
  // The lookup below discards its result; it is there to raise the missing-key error.
  const std::string_view name = enum_name(key);
  (void)panel[name];
  return panel_text(panel, name);
}

std::string text_or_default(const DataPanel& panel, KeyPanelBRM key) {
  if (!panel.contains(enum_name(key))) return std::string(enum_value(key).default_value.text());
  return panel_text(panel, enum_name(key));
}

bool split_by_year(const DataPanel& panel) { return switch_of(panel, KeyPanelBRM::SPLIT_BY_YEAR); }

}  // namespace velto::brm_panel
