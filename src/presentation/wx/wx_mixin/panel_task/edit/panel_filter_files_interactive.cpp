/*
 * Connects the filter rows of the editor with the task's stored filter text. loc_update() reads
 * the text into FilterLine items and rebuilds the rows; collected() joins the rows' lines again,
 * both for saving and for the field rules. Kept lines pass through both directions as text.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/panel_filter_files_interactive.h"

#include "core/enum/enum.h"
#include "core/text/strings.h"
#include "presentation/wx/wx_mixin/panel_task/edit/filter_line.h"
#include "presentation/wx/wx_mixin/panel_task/edit/filter_row.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_editor.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

// Copying through a FilterLine lets a kept row be duplicated too: "{a" has no record, so its text
// goes into raw and the copy becomes a kept row.
FilterLine line_of(const FilterRow& row) {
  FilterLine line;
  if (const auto record = row.to_data())
    line.data = *record;
  else
    line.raw = row.to_line().value_or(std::string());
  return line;
}

}  // namespace

template class RowEditorPanel<FilterRow>;

PanelFilterFilesInteractive::PanelFilterFilesInteractive(const PanelType& type, WorkspaceHost* app)
    : RowEditorPanel(type, app, [](const FilterRow& from, FilterRow& to) { to.from_line(line_of(from)); }) {}

PanelType PanelFilterFilesInteractive::panel_type() {
  PanelType type;
  type.class_name = "PanelFilterFilesInteractive";
  type.name = std::string(enum_value(NamePanelCommon::FILTER_FILES_INTERACTIVE));
  type.marks = {"edit", "calc", "static", "tkz"};
  type.categories = {PanelCategory::other_category};
  type.sort_order = 101;
  type.create = [](const PanelType& own, WorkspaceHost* host) {
    return std::make_unique<PanelFilterFilesInteractive>(own, host);
  };
  return type;
}

// Rows "ny>100", a commented-out "ny<5" and an empty one give "{ny>100}" and "# {ny<5}" on two
// lines; the empty row adds no line.
std::string PanelFilterFilesInteractive::collected() const {
  std::vector<std::string> lines;
  for (const auto& row : editor_->rows())
    if (auto line = row->to_line()) lines.push_back(std::move(*line));
  return text::join(lines, "\n");
}

void PanelFilterFilesInteractive::get_value_from_panel() {
  PanelTask::get_value_from_panel();
  // Before the list exists, the value stays as the base call left it.
  if (editor_->list() != nullptr) value.set(VALUE_KEY, collected());
}

void PanelFilterFilesInteractive::loc_update() {
  const std::string text = stored_text();
  editor_->rebuild(read_filter_text(text), [](FilterRow& row, const FilterLine& line) { row.from_line(line); });
}

FieldRules PanelFilterFilesInteractive::get_field_rules() const {
  // The brace check takes the joined text, not each row, so one braced line is enough, even a
  // commented-out one. A lone "# note" fails.
  return {{VALUE_KEY, FieldRule(true, std::nullopt, {}, check_filter_braces)}};
}

std::string PanelFilterFilesInteractive::_get_field_value(const std::string& key) const {
  // Commented-out and kept lines count here as well, so the rules see the same text that would be
  // saved.
  if (key == VALUE_KEY) return collected();
  return PanelTask::_get_field_value(key);
}

}  // namespace velto::gui
