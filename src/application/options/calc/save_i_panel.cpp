/*
 * Reads the panel's values for the options and puts a default in place of an absent one, so
 * callers need not know whether a stored panel has the key.
 */
#include "application/options/calc/save_i_panel.h"

#include "core/text/strings.h"
#include "vocabulary/constants/panels/keys_calc_options.h"

namespace velto::save_i_panel {
namespace {

using Key = KeyPanelPivotControl;

// The null test separates an absent key from a stored false: only_choice_equipment gives true for
// the first and false for the second.
bool flag_or(const DataPanel& panel, std::string_view key, bool absent) {
  const yaml::Node value = panel.get(key);
  if (value.is_null()) return absent;
  return panel.flag(key);
}

std::string text_or(const DataPanel& panel, Key key, std::string absent) {
  const yaml::Node value = panel.get(enum_name(key));
  // A list or mapping under the key is treated like a missing value.
  if (value.is_null() || !value.is_scalar()) return absent;
  return as_text(value.to_value());
}

std::string panel_default(Key key) { return std::string(enum_value(key).default_value.text()); }

}  // namespace

bool create_table_node_max_i(const DataPanel& panel) {
  return flag_or(panel, enum_name(Key::CREATE_TABLE_NODE_MAX_I), false);
}

bool only_choice_equipment(const DataPanel& panel) { return flag_or(panel, enum_name(Key::ONLY_CHOICE_EQUIPMENT), true); }

bool create_drawings(const DataPanel& panel) {
  // The key from the enum wins even when it is false; the lower-case one is read only when the
  // first is absent.
  if (!panel.get(enum_name(Key::CREATE_DRAWINGS)).is_null()) return panel.flag(enum_name(Key::CREATE_DRAWINGS));
  return flag_or(panel, "create_drawings", false);
}

std::string section_title(const DataPanel& panel) { return text_or(panel, Key::SECTION_TITLE, panel_default(Key::SECTION_TITLE)); }

std::string pattern_name(const DataPanel& panel) { return text_or(panel, Key::PATTERN_NAME, panel_default(Key::PATTERN_NAME)); }

std::string drawings_name_pattern(const DataPanel& panel) {
  // Trimming makes a pattern of blanks count as none, which sends new drawings to the common
  // numbering.
  return std::string(text::strip(text_or(panel, Key::DRAWINGS_NAME_PATTERN, {})));
}

}  // namespace velto::save_i_panel
