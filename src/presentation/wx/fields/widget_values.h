#pragma once
// Copying between a panel's value mapping and its widgets, by the widget's kind.

#include <string>
#include <utility>
#include <vector>

#include "core/fs/yaml_node.h"

class wxWindow;

namespace velto::gui {

// A composite field whose value is one text, read and written like a multi-line text field.
class TextValueField {
 public:
  virtual ~TextValueField() = default;
  virtual std::string text_value() const = 0;
  virtual void set_text_value(const std::string& text) = 0;
};

// Widget key to widget, in the order the widgets were made.
using WidgetMap = std::vector<std::pair<std::string, wxWindow*>>;

// Writes each widget's value into `value` under its key: push buttons are skipped; pickers give
// their path; list boxes the texts of their selected items; text fields and combo boxes their text;
// radio groups their selected text; text-value fields their text; anything else (check box, spin control) its value.
void get_value_from_widgets(yaml::Node& value, const WidgetMap& widgets);

// Fills each widget named by a key of `value` (the key as it is, else lower case, upper case or
// capitalised); a key without a widget is logged and skipped.
void update_widgets(const yaml::Node& value, const WidgetMap& widgets);

}  // namespace velto::gui
