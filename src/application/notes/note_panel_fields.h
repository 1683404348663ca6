#pragma once
// The fields both steady-state note panels (of a calc run and of the other module) give the note's
// raw record, read the same way: a missing value takes its "when absent" default, which can differ
// from the widget default; a few keys of older task files are also read in lower case.

#include <string>
#include <string_view>

#include "application/task/data_panel.h"
#include "core/enum/enum.h"
#include "core/fs/yaml_node.h"
#include "domain/explanatory_notes/core/note_configs.h"
#include "domain/explanatory_notes/notes/ur_fill/constants.h"

namespace velto {

// A stored switch: on only for true.
bool panel_truth(const yaml::Node& value);
// The text of a scalar; empty for anything else.
std::string panel_text(const yaml::Node& value);
// The flag under the key, else under its lower-case spelling when asked, else the fallback.
bool panel_flag(const yaml::Node& values, std::string_view key, bool fallback, bool lower_case_too = false);

// SECTION_TITLE (required), PROJECT (required only when asked), ADD_DISABLED_ELEMENTS, the detail
// level from its three flags and the three grouping flags.
template <class Key>
void fill_note_panel_fields(const DataPanel& panel, notes::SteadyStateNoteConfig& config, bool project_required) {
  const yaml::Node& values = panel.values();
  const auto name = [](Key key) { return enum_name(key); };
  config.section_title = panel_text(panel[name(Key::SECTION_TITLE)]);
  config.project = project_required ? panel_text(panel[name(Key::PROJECT)]) : panel_text(panel.get(name(Key::PROJECT), ""));
  config.include_disabled_elements = panel_flag(values, name(Key::ADD_DISABLED_ELEMENTS), false, true);
  config.detail_level = std::string(enum_value(notes::level_detail_from_panel(
      panel_flag(values, name(Key::GROUP_BY_CONTROLLED_ELEMENTS), false),
      panel_flag(values, name(Key::SPLIT_BY_TEMPERATURE), false), panel_flag(values, name(Key::SPLIT_BY_SRS), false))));
  config.group_by_temperature_conditions = panel_flag(values, name(Key::GROUP_BY_TEMPERATURE_CONDITIONS), true);
  config.merge_equivalent_srs = panel_flag(values, name(Key::MERGE_EQUIVALENT_SRS), true);
  config.group_controlled_elements = panel_flag(values, name(Key::GROUP_CONTROLLED_ELEMENTS), true);
}

}  // namespace velto
