#include "presentation/wx/wx_mixin/panel_task/edit/panel_filter_files_interactive.h"

#include "core/enum/enum.h"
#include "core/text/strings.h"
#include "presentation/wx/wx_mixin/panel_task/edit/filter_line.h"
#include "presentation/wx/wx_mixin/panel_task/edit/filter_row.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_editor.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

constexpr const char* FILTER_VALUE_KEY = "VALUE";

FilterLine line_of(const FilterRow& row) {
  FilterLine line;
  if (const auto record = row.to_data())
    line.data = *record;
  else
    line.raw = row.to_line().value_or(std::string());
  return line;
}

}  // namespace

PanelFilterFilesInteractive::PanelFilterFilesInteractive(const PanelType& type, WorkspaceHost* app)
    : PanelTask(type, app),
      editor_(std::make_unique<RowEditor<FilterRow>>(
          this->app, [](const FilterRow& from, FilterRow& to) { to.from_line(line_of(from)); })) {
  value.set(FILTER_VALUE_KEY, std::string());
}

PanelFilterFilesInteractive::~PanelFilterFilesInteractive() = default;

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

void PanelFilterFilesInteractive::fill(wxSizer* sizer, wxWindow* panel) { editor_->fill(panel, sizer); }

const std::vector<std::unique_ptr<FilterRow>>& PanelFilterFilesInteractive::rows() const { return editor_->rows(); }
wxScrolledWindow* PanelFilterFilesInteractive::list() const { return editor_->list(); }
void PanelFilterFilesInteractive::move_row(FilterRow* row, int step) { editor_->move_row(row, step); }
void PanelFilterFilesInteractive::duplicate_row(FilterRow* row) { editor_->duplicate_row(row); }
void PanelFilterFilesInteractive::delete_row(FilterRow* row) { editor_->delete_row(row); }

std::string PanelFilterFilesInteractive::collected() const {
  std::vector<std::string> lines;
  for (const auto& row : editor_->rows())
    if (auto line = row->to_line()) lines.push_back(std::move(*line));
  return text::join(lines, "\n");
}

void PanelFilterFilesInteractive::get_value_from_panel() {
  PanelTask::get_value_from_panel();
  if (editor_->list() != nullptr) value.set(FILTER_VALUE_KEY, collected());
}

void PanelFilterFilesInteractive::loc_update() {
  const std::string text = editor_text(value, FILTER_VALUE_KEY, held_text_);
  editor_->rebuild(read_filter_text(text), [](FilterRow& row, const FilterLine& line) { row.from_line(line); });
}

void PanelFilterFilesInteractive::update_fields() {
  write_fields_aside(value, FILTER_VALUE_KEY, held_text_, [this] { PanelTask::update_fields(); });
}

FieldRules PanelFilterFilesInteractive::get_field_rules() const {
  return {{FILTER_VALUE_KEY, FieldRule(true, std::nullopt, {}, check_filter_braces)}};
}

std::string PanelFilterFilesInteractive::_get_field_value(const std::string& key) const {
  if (key == FILTER_VALUE_KEY) return collected();
  return PanelTask::_get_field_value(key);
}

}  // namespace velto::gui
