#pragma once
// The pair of check boxes that choose how pivot tables are built (native Excel pivots or tables made
// in code, and whether the source data stays in the workbook), with the red warning that native
// pivots keep the tables out of the explanatory note. Several result cards embed it.

#include <functional>
#include <optional>
#include <string>

#include "core/fs/yaml_node.h"
#include "presentation/wx/fields/widget_values.h"

class wxCheckBox;
class wxSizer;
class wxStaticText;
class wxWindow;

namespace velto {
struct PanelField;
}

namespace velto::gui {

inline constexpr const char* PIVOT_WARNING = "Расчеты не попадут в Пояснительную записку";

struct PivotOptionsWidgets {
  wxCheckBox* custom_pivot = nullptr;
  wxCheckBox* save_source_data = nullptr;
  wxSizer* container = nullptr;
  wxStaticText* warning_label = nullptr;

  // Keep-source shown while native pivots are off, the warning while they are on.
  void update_visibility();
  void relayout();
  // Shows or hides all three items (the rule above applies when shown).
  void show(bool shown);
};

// `key_custom` and `key_save` name the two keys and give their (label, default); both check boxes
// are registered in `widgets` under those names.
PivotOptionsWidgets build_pivot_options_block(wxWindow* parent, const yaml::Node& value, WidgetMap& widgets,
                                              const std::string& key_custom, const PanelField& field_custom,
                                              const std::string& key_save, const PanelField& field_save,
                                              const std::optional<std::string>& box_label = std::nullopt,
                                              std::function<void()> on_change = {});

}  // namespace velto::gui
