#pragma once
// "Изменение РМ": the model changes of a task as a list of command rows instead of a plain text.
// The value is the command text, one row per line, disabled rows as comment lines; the editor keeps
// one empty row at the end to type the next command into.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "presentation/wx/wx_mixin/panel_task/edit/command_line.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxScrolledWindow;

namespace velto::gui {

class CommandRow;
template <class Row>
class RowEditor;

class PanelEditTXTInteractive final : public PanelTask {
 public:
  PanelEditTXTInteractive(const PanelType& type, WorkspaceHost* app);
  ~PanelEditTXTInteractive() override;
  static PanelType panel_type();

  void fill(wxSizer* sizer, wxWindow* panel) override;
  void get_value_from_panel() override;
  void loc_update() override;
  void update_fields() override;
  FieldRules get_field_rules() const override;
  std::string _get_field_value(const std::string& key) const override;

  // The rows and the row actions, also for tests.
  const std::vector<std::unique_ptr<CommandRow>>& rows() const;
  wxScrolledWindow* list() const;
  void move_row(CommandRow* row, int step);
  void duplicate_row(CommandRow* row);
  void delete_row(CommandRow* row);
  void open_help(CommandRow* row);

 private:
  std::vector<CommandData> records() const;

  std::unique_ptr<RowEditor<CommandRow>> editor_;
  std::optional<std::string> held_text_;  // VALUE while the base writes the fields it has
};

}  // namespace velto::gui
