#pragma once
// "Фильтр РМ": which model files a module processes, as rows of conditions in braces. A model passes
// when any active condition holds; the value is the filter text, one line per row.

#include <string>

#include "presentation/wx/wx_mixin/panel_task/edit/row_editor_panel.h"

namespace velto::gui {

class FilterRow;

class PanelFilterFilesInteractive final : public RowEditorPanel<FilterRow> {
 public:
  PanelFilterFilesInteractive(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();

  void get_value_from_panel() override;
  void loc_update() override;
  FieldRules get_field_rules() const override;
  std::string _get_field_value(const std::string& key) const override;

 private:
  std::string collected() const;
};

}  // namespace velto::gui
