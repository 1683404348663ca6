#pragma once
// The two pivot switches of a panel that writes pivot workbooks: how to build the pivots and whether
// to keep the source data in the workbook.

#include <utility>

#include "core/enum/enum.h"
#include "core/fs/yaml_node.h"
#include "core/office/pivot_task_config.h"
#include "vocabulary/constants/panels/panel_field.h"

namespace velto::tkz {

struct PivotOptions {
  PivotMethod pivot_method = PivotMethod::FRAME;
  bool save_source_data = false;
};

// The switch stored under `name`, else the field's default.
bool read_panel_switch(const yaml::Node& values, std::string_view name, const PanelField& field);

// For a key enumeration with the members CUSTOM_PIVOT and SAVE_SOURCE_DATA: the native Excel pivot when
// the custom switch is on, the data-frame pivot otherwise; and the keep switch.
template <class Key>
PivotOptions read_pivot_options(const yaml::Node& values) {
  const bool custom = read_panel_switch(values, enum_name(Key::CUSTOM_PIVOT), enum_value(Key::CUSTOM_PIVOT));
  const bool keep = read_panel_switch(values, enum_name(Key::SAVE_SOURCE_DATA), enum_value(Key::SAVE_SOURCE_DATA));
  return {resolve_pivot_method(custom), keep};
}

}  // namespace velto::tkz
