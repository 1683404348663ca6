/*
 * Reads single panel values for the notes, giving empty text or a fallback where there is nothing
 * usable.
 */
#include "application/notes/note_panel_fields.h"

#include "core/text/case.h"
#include "core/fs/yaml_switch.h"

namespace velto {

bool panel_truth(const yaml::Node& value) { return yaml::switch_on(&value); }

std::string panel_text(const yaml::Node& value) {
  if (value.is_null() || !value.is_scalar()) return {};
  return as_text(value.to_value());
}

// Presence decides, not the value: an exact key stored as false gives false, even if its
// lower-case spelling holds true or the fallback is true.
bool panel_flag(const yaml::Node& values, std::string_view key, bool fallback, bool lower_case_too) {
  if (const yaml::Node* value = values.find(key)) return panel_truth(*value);
  if (lower_case_too)
    if (const yaml::Node* value = values.find(text::to_lower(key))) return panel_truth(*value);
  return fallback;
}

}  // namespace velto
