/*
 * Connects the command rows of the editor with the task's stored command text. loc_update() parses
 * the stored text into records and rebuilds the rows from them; get_value_from_panel() collects
 * records from the rows and writes them back as lines. Both the stored text and the text given to
 * the field rules start from records(), but they are joined differently.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/panel_edit_txt_interactive.h"

#include <wx/utils.h>

#include "core/enum/enum.h"
#include "core/text/strings.h"
#include "presentation/wx/wx_mixin/panel_task/edit/cmd_selector.h"
#include "presentation/wx/wx_mixin/panel_task/edit/command_docs.h"
#include "presentation/wx/wx_mixin/panel_task/edit/command_row.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_editor.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_widgets.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {

// Explicit instantiation places the base template's code here, where CommandRow is a complete
// type; the header only declares it.
template class RowEditorPanel<CommandRow>;

PanelEditTXTInteractive::PanelEditTXTInteractive(const PanelType& type, WorkspaceHost* app)
    : RowEditorPanel(
          type, app, [](const CommandRow& from, CommandRow& to) { to.from_data(*from.to_data()); },
          [this](CommandRow& row) {
            // The handler outlives this call, so it captures a pointer to the row, which
            // open_help() looks up before use.
            CommandRow* made = &row;
            row.btn_help->Bind(wxEVT_BUTTON, [this, made](wxCommandEvent&) { open_help(made); });
          }) {}

PanelType PanelEditTXTInteractive::panel_type() {
  PanelType type;
  type.class_name = "PanelEditTXTInteractive";
  type.name = std::string(enum_value(NamePanelCommon::EDIT_TXT_INTERACTIVE));
  type.marks = {"edit", "calc", "static", "tkz"};
  type.categories = {PanelCategory::modify};
  type.sort_order = 10;
  type.create = [](const PanelType& own, WorkspaceHost* host) {
    return std::make_unique<PanelEditTXTInteractive>(own, host);
  };
  return type;
}

std::vector<CommandData> PanelEditTXTInteractive::records() const {
  std::vector<CommandData> result;
  // Rows that give no record, such as an unfilled one, are left out.
  for (const auto& row : editor_->rows())
    if (auto record = row->to_data()) result.push_back(std::move(*record));
  return result;
}

void PanelEditTXTInteractive::get_value_from_panel() {
  PanelTask::get_value_from_panel();
  // Without a list there are no rows to read, and writing would replace the value with an empty
  // text.
  if (editor_->list() == nullptr) return;
  std::vector<std::string> lines;
  for (const CommandData& record : records()) lines.push_back(record.to_line());
  value.set(VALUE_KEY, text::join(lines, "\n"));
}

void PanelEditTXTInteractive::loc_update() {
  const std::string text = stored_text();
  editor_->rebuild(read_command_text(text), [](CommandRow& row, const CommandData& record) { row.from_data(record); });
}

FieldRules PanelEditTXTInteractive::get_field_rules() const { return {{VALUE_KEY, FieldRule(true)}}; }

std::string PanelEditTXTInteractive::_get_field_value(const std::string& key) const {
  // The rules get the result of join_active_lines(), not the text saved under VALUE_KEY, and it is
  // built from the rows as they are now.
  if (key == VALUE_KEY) return join_active_lines(records());
  return PanelTask::_get_field_value(key);
}

void PanelEditTXTInteractive::open_help(CommandRow* row) {
  // The pointer is only compared until the editor confirms it still holds the row. A command
  // without a documentation address opens nothing.
  if (editor_->index_of(row) < 0) return;
  if (const auto url = CMD_DOCS_URL(row->cmd_sel->GetValue())) wxLaunchDefaultBrowser(to_wx(*url));
}

}  // namespace velto::gui
