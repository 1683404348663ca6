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
class wxWindowDestroyEvent;

namespace velto::gui {

class CommandRow;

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
  const std::vector<std::unique_ptr<CommandRow>>& rows() const { return rows_; }
  wxScrolledWindow* list() const { return list_; }
  void move_row(CommandRow* row, int step);
  void duplicate_row(CommandRow* row);
  void delete_row(CommandRow* row);
  void open_help(CommandRow* row);

 private:
  std::vector<CommandData> records() const;
  void rebuild(const std::vector<CommandData>& records);
  CommandRow* add_row(const CommandData* record = nullptr, int position = -1);
  void on_row_change();
  void rebuild_layout();
  void relayout();
  int index_of(const CommandRow* row) const;
  void forget_rows();
  void on_list_destroy(wxWindowDestroyEvent& event);

  wxScrolledWindow* list_ = nullptr;
  std::vector<std::unique_ptr<CommandRow>> rows_;
  bool updating_ = false;
  std::optional<std::string> held_text_;  // VALUE while the base writes the fields it has
};

}  // namespace velto::gui
