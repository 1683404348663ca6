#pragma once
// The base of classes that own a set of named widgets (task panels, settings pages): their values,
// widgets and widget labels by key, and the making of check boxes.

#include <string>
#include <utility>
#include <vector>

#include "core/enum/enum.h"
#include "core/fs/yaml_node.h"
#include "presentation/wx/fields/widget_values.h"
#include "vocabulary/constants/panels/panel_field.h"

class wxSizer;
class wxWindow;

namespace velto::gui {

class WxCommon {
 public:
  virtual ~WxCommon() = default;

  // A themed check box with the label, set to `value`, added to the sizer with 2 pixels around and
  // registered under `widget_key`.
  void add_check_box(wxWindow* panel, wxSizer* sizer, const std::string& label, const std::string& widget_key,
                     bool value);

  // One check box per member in declaration order: the member's (label, default) under its name.
  template <class Enum>
  void add_check_box_from_enum(wxWindow* panel, wxSizer* sizer) {
    for (const Enum member : enum_members<Enum>()) {
      const PanelField& field = enum_value(member);
      add_check_box(panel, sizer, std::string(field.label), std::string(enum_name(member)),
                    field.default_value.is_on());
    }
  }

  yaml::Node value = yaml::Node::mapping();
  WidgetMap widgets;
  std::vector<std::pair<std::string, std::string>> widget_labels;
};

}  // namespace velto::gui
