#include "presentation/wx/wx_mixin/panel_task/edit/panel_edit_txt_interactive.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "core/enum/enum.h"
#include "core/text/strings.h"
#include "presentation/wx/wx_mixin/panel_task/edit/cmd_selector.h"
#include "presentation/wx/wx_mixin/panel_task/edit/command_docs.h"
#include "presentation/wx/wx_mixin/panel_task/edit/command_row.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_list.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_widgets.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

constexpr const char* VALUE_KEY = "VALUE";

}  // namespace

PanelEditTXTInteractive::PanelEditTXTInteractive(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  value.set(VALUE_KEY, std::string());
}

PanelEditTXTInteractive::~PanelEditTXTInteractive() { forget_rows(); }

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

void PanelEditTXTInteractive::fill(wxSizer* sizer, wxWindow* panel) {
  list_ = make_row_list(panel, sizer);
  list_->Bind(wxEVT_DESTROY, &PanelEditTXTInteractive::on_list_destroy, this);
  add_row();
}

void PanelEditTXTInteractive::on_list_destroy(wxWindowDestroyEvent& event) {
  event.Skip();
  if (event.GetEventObject() != list_) return;
  // The rows' windows go with the list; no pending check may fire for them.
  for (const auto& row : rows_) {
    row->dot->reset();
    row->panel = nullptr;
  }
  rows_.clear();
  list_ = nullptr;
}

void PanelEditTXTInteractive::forget_rows() {
  if (list_ == nullptr) return;
  list_->Unbind(wxEVT_DESTROY, &PanelEditTXTInteractive::on_list_destroy, this);
  for (const auto& row : rows_) row->destroy();
  rows_.clear();
  list_ = nullptr;
}

std::vector<CommandData> PanelEditTXTInteractive::records() const {
  std::vector<CommandData> result;
  for (const auto& row : rows_)
    if (auto record = row->to_data()) result.push_back(std::move(*record));
  return result;
}

void PanelEditTXTInteractive::get_value_from_panel() {
  PanelTask::get_value_from_panel();
  if (list_ == nullptr) return;
  std::vector<std::string> lines;
  for (const CommandData& record : records()) lines.push_back(record.to_line());
  value.set(VALUE_KEY, text::join(lines, "\n"));
}

void PanelEditTXTInteractive::loc_update() {
  const yaml::Node* stored = value.find(VALUE_KEY);
  const std::string text =
      held_text_ ? *held_text_ : stored != nullptr && stored->is_text() ? stored->as_text() : std::string();
  rebuild(read_command_text(text));
}

// The rows are no field of the base: it writes the other values while the text waits aside.
void PanelEditTXTInteractive::update_fields() {
  const yaml::Node* stored = value.find(VALUE_KEY);
  held_text_ = stored != nullptr && stored->is_text() ? stored->as_text() : std::string();
  value.erase(VALUE_KEY);
  PanelTask::update_fields();
  value.set(VALUE_KEY, *held_text_);
  held_text_.reset();
}

FieldRules PanelEditTXTInteractive::get_field_rules() const { return {{VALUE_KEY, FieldRule(true)}}; }

std::string PanelEditTXTInteractive::_get_field_value(const std::string& key) const {
  if (key == VALUE_KEY) return join_active_lines(records());
  return PanelTask::_get_field_value(key);
}

void PanelEditTXTInteractive::rebuild(const std::vector<CommandData>& loaded) {
  if (list_ == nullptr) return;
  updating_ = true;
  {
    wxWindowUpdateLocker frozen(list_);
    for (const auto& row : rows_) row->destroy();
    rows_.clear();
    list_->GetSizer()->Clear(false);
    for (const CommandData& record : loaded) add_row(&record);
    add_row();
  }
  updating_ = false;
  relayout();
}

CommandRow* PanelEditTXTInteractive::add_row(const CommandData* record, int position) {
  const bool was_updating = updating_;
  updating_ = true;
  auto made = std::make_unique<CommandRow>(list_, [this] { on_row_change(); });
  CommandRow* row = made.get();
  row->btn_up->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { move_row(row, -1); });
  row->btn_dn->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { move_row(row, 1); });
  row->btn_dup->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { duplicate_row(row); });
  // The row's own button is still handling its click: the row goes once that is over.
  row->btn_del->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) {
    if (list_ != nullptr) list_->CallAfter([this, row] { delete_row(row); });
  });
  row->btn_help->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { open_help(row); });
  const auto at = position < 0 || position > static_cast<int>(rows_.size()) ? rows_.end() : rows_.begin() + position;
  const int index = static_cast<int>(at - rows_.begin());
  rows_.insert(at, std::move(made));
  list_->GetSizer()->Insert(static_cast<std::size_t>(index), row->panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, ROW_GAP);
  if (record != nullptr) row->from_data(*record);
  updating_ = was_updating;
  if (!updating_) relayout();
  return row;
}

void PanelEditTXTInteractive::on_row_change() {
  if (updating_ || rows_.empty()) return;
  if (!rows_.back()->is_empty()) add_row();
}

int PanelEditTXTInteractive::index_of(const CommandRow* row) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].get() == row) return static_cast<int>(i);
  return -1;
}

void PanelEditTXTInteractive::delete_row(CommandRow* row) {
  const int index = index_of(row);
  if (index < 0 || row->is_empty() || list_ == nullptr) return;
  updating_ = true;
  {
    wxWindowUpdateLocker frozen(list_);
    list_->GetSizer()->Detach(row->panel);
    row->destroy();
    rows_.erase(rows_.begin() + index);
    if (rows_.empty() || !rows_.back()->is_empty()) add_row();
  }
  updating_ = false;
  relayout();
}

void PanelEditTXTInteractive::duplicate_row(CommandRow* row) {
  const int index = index_of(row);
  if (index < 0 || list_ == nullptr) return;
  const std::optional<CommandData> record = row->to_data();
  if (!record) return;
  updating_ = true;
  {
    wxWindowUpdateLocker frozen(list_);
    add_row(&*record, index + 1);
    rebuild_layout();
  }
  updating_ = false;
  relayout();
}

void PanelEditTXTInteractive::move_row(CommandRow* row, int step) {
  const int index = index_of(row);
  const int target = index + step;
  if (index < 0 || target < 0 || target >= static_cast<int>(rows_.size())) return;
  if (rows_[static_cast<std::size_t>(target)]->is_empty()) return;
  std::swap(rows_[static_cast<std::size_t>(index)], rows_[static_cast<std::size_t>(target)]);
  rebuild_layout();
  relayout();
}

void PanelEditTXTInteractive::rebuild_layout() {
  if (list_ == nullptr) return;
  wxWindowUpdateLocker frozen(list_);
  wxSizer* sizer = list_->GetSizer();
  sizer->Clear(false);
  for (const auto& row : rows_) sizer->Add(row->panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, ROW_GAP);
  list_->Layout();
}

void PanelEditTXTInteractive::relayout() {
  if (list_ == nullptr) return;
  relayout_row_list(list_, rows_.empty() ? nullptr : rows_.front()->panel, rows_.size(), app);
}

void PanelEditTXTInteractive::open_help(CommandRow* row) {
  if (index_of(row) < 0) return;
  if (const auto url = CMD_DOCS_URL(row->cmd_sel->GetValue())) wxLaunchDefaultBrowser(to_wx(*url));
}

}  // namespace velto::gui
