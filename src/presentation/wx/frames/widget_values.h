#pragma once
// Copying between a panel's value mapping and its widgets, by the widget's kind.

#include <string>
#include <utility>
#include <vector>

#include "core/fs/yaml_node.h"

class wxWindow;

namespace velto::gui {

// Widget key to widget, in the order the widgets were made.
using WidgetMap = std::vector<std::pair<std::string, wxWindow*>>;

// Writes each widget's value into `value` under its key: push buttons are skipped; pickers give
// their path; list boxes the texts of their selected items; text fields and combo boxes their text;
// radio groups their selected text; anything else (check box, spin control) its value.
void get_value_from_widgets(yaml::Node& value, const WidgetMap& widgets);

// Fills each widget named by a key of `value` (the key as it is, else lower case, upper case or
// capitalised); a key without a widget is logged and skipped.
void update_widgets(const yaml::Node& value, const WidgetMap& widgets);

}  // namespace velto::gui
