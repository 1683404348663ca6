#pragma once
// "Изменение РМ": the model changes of a task as a list of command rows instead of a plain text.
// The value is the command text, one row per line, disabled rows as comment lines; the editor keeps
// one empty row at the end to type the next command into.

#include <string>
#include <vector>

#include "presentation/wx/wx_mixin/panel_task/edit/command_line.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_editor_panel.h"

namespace velto::gui {

class CommandRow;

class PanelEditTXTInteractive final : public RowEditorPanel<CommandRow> {
 public:
  PanelEditTXTInteractive(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();

  void get_value_from_panel() override;
  void loc_update() override;
  FieldRules get_field_rules() const override;
  std::string _get_field_value(const std::string& key) const override;

  void open_help(CommandRow* row);

 private:
  std::vector<CommandData> records() const;
};

}  // namespace velto::gui
