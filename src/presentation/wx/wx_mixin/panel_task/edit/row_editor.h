#pragma once
// The row list of a row editor: the rows in order in a scrolled list, one empty row kept at the end,
// and the row actions (move by one place, duplicate, delete). Structural changes run with the list
// frozen and the updating flag on, so rows added by program neither add trailing rows nor lay the
// workspace out more than once. Also the members of the panels built on it: included only by the
// editors' sources, which instantiate the panel for their row.

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/fs/yaml_node.h"

#include "presentation/wx/wx_mixin/panel_task/edit/row_editor_panel.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_list.h"

namespace velto::gui {

template <class Row>
class RowEditor {
 public:
  // `copy` fills a new row like another one; `setup` binds what the editor adds to every new row.
  using Copy = std::function<void(const Row& from, Row& to)>;
  using Setup = std::function<void(Row& row)>;

  RowEditor(WorkspaceHost*& app, Copy copy, Setup setup = {})
      : app_(app), copy_(std::move(copy)), setup_(std::move(setup)) {}
  ~RowEditor() { forget(); }
  RowEditor(const RowEditor&) = delete;
  RowEditor& operator=(const RowEditor&) = delete;

  void fill(wxWindow* panel, wxSizer* sizer) {
    list_ = make_row_list(panel, sizer);
    list_->Bind(wxEVT_DESTROY, &RowEditor::on_list_destroy, this);
    add_row();
  }

  wxScrolledWindow* list() const { return list_; }
  const std::vector<std::unique_ptr<Row>>& rows() const { return rows_; }

  // Destroys every row and adds one per item, filled by `fill_row`, then one empty row.
  template <class Item, class Fill>
  void rebuild(const std::vector<Item>& items, Fill fill_row) {
    if (list_ == nullptr) return;
    updating_ = true;
    {
      wxWindowUpdateLocker frozen(list_);
      for (const auto& row : rows_) row->destroy();
      rows_.clear();
      list_->GetSizer()->Clear(false);
      for (const Item& item : items) fill_row(*add_row(), item);
      add_row();
    }
    updating_ = false;
    relayout();
  }

  Row* add_row(int position = -1) {
    const bool was_updating = updating_;
    updating_ = true;
    auto made = std::make_unique<Row>(list_, [this] { on_row_change(); });
    Row* row = made.get();
    row->btn_up->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { move_row(row, -1); });
    row->btn_dn->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { move_row(row, 1); });
    row->btn_dup->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { duplicate_row(row); });
    // The row's own button is still handling its click: the row goes once that is over.
    row->btn_del->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) {
      if (list_ != nullptr) list_->CallAfter([this, row] { delete_row(row); });
    });
    if (setup_) setup_(*row);
    const auto at =
        position < 0 || position > static_cast<int>(rows_.size()) ? rows_.end() : rows_.begin() + position;
    const auto index = static_cast<std::size_t>(at - rows_.begin());
    rows_.insert(at, std::move(made));
    list_->GetSizer()->Insert(index, row->panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, ROW_GAP);
    updating_ = was_updating;
    if (!updating_) relayout();
    return row;
  }

  int index_of(const Row* row) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i].get() == row) return static_cast<int>(i);
    return -1;
  }

  void delete_row(Row* row) {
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

  void duplicate_row(Row* row) {
    const int index = index_of(row);
    if (index < 0 || row->is_empty() || list_ == nullptr) return;
    updating_ = true;
    {
      wxWindowUpdateLocker frozen(list_);
      copy_(*row, *add_row(index + 1));
      rebuild_layout();
    }
    updating_ = false;
    relayout();
  }

  void move_row(Row* row, int step) {
    const int index = index_of(row);
    const int target = index + step;
    if (index < 0 || target < 0 || target >= static_cast<int>(rows_.size())) return;
    if (rows_[static_cast<std::size_t>(target)]->is_empty()) return;
    std::swap(rows_[static_cast<std::size_t>(index)], rows_[static_cast<std::size_t>(target)]);
    rebuild_layout();
    relayout();
  }

  void relayout() {
    if (list_ != nullptr) relayout_row_list(list_, rows_.empty() ? nullptr : rows_.front()->panel, rows_.size(), app_);
  }

 private:
  void on_row_change() {
    if (updating_ || rows_.empty()) return;
    if (!rows_.back()->is_empty()) add_row();
  }

  void rebuild_layout() {
    if (list_ == nullptr) return;
    wxWindowUpdateLocker frozen(list_);
    wxSizer* sizer = list_->GetSizer();
    sizer->Clear(false);
    for (const auto& row : rows_) sizer->Add(row->panel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, ROW_GAP);
    list_->Layout();
  }

  void on_list_destroy(wxWindowDestroyEvent& event) {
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

  // The card goes before its windows: the rows go first, and the list no longer reports to it.
  void forget() {
    if (list_ == nullptr) return;
    list_->Unbind(wxEVT_DESTROY, &RowEditor::on_list_destroy, this);
    for (const auto& row : rows_) row->destroy();
    rows_.clear();
    list_ = nullptr;
  }

  WorkspaceHost*& app_;
  Copy copy_;
  Setup setup_;
  wxScrolledWindow* list_ = nullptr;
  std::vector<std::unique_ptr<Row>> rows_;
  bool updating_ = false;
};

// The editor's text: the held one while the base writes the fields, else the value's (empty when none).
inline std::string editor_text(const yaml::Node& value, const char* key, const std::optional<std::string>& held) {
  if (held) return *held;
  const yaml::Node* stored = value.find(key);
  return stored != nullptr && stored->is_text() ? stored->as_text() : std::string();
}

// The rows are no field of the base: it writes the other values while the text waits in `held`.
template <class Write>
void write_fields_aside(yaml::Node& value, const char* key, std::optional<std::string>& held, Write write_fields) {
  held = editor_text(value, key, std::nullopt);
  value.erase(key);
  write_fields();
  value.set(key, *held);
  held.reset();
}

template <class Row>
RowEditorPanel<Row>::RowEditorPanel(const PanelType& type, WorkspaceHost* app,
                                    std::function<void(const Row&, Row&)> copy, std::function<void(Row&)> setup)
    : PanelTask(type, app), editor_(std::make_unique<RowEditor<Row>>(this->app, std::move(copy), std::move(setup))) {
  value.set(VALUE_KEY, std::string());
}

template <class Row>
RowEditorPanel<Row>::~RowEditorPanel() = default;

template <class Row>
void RowEditorPanel<Row>::fill(wxSizer* sizer, wxWindow* panel) {
  editor_->fill(panel, sizer);
}

template <class Row>
void RowEditorPanel<Row>::update_fields() {
  write_fields_aside(value, VALUE_KEY, held_text_, [this] { PanelTask::update_fields(); });
}

template <class Row>
std::string RowEditorPanel<Row>::stored_text() const {
  return editor_text(value, VALUE_KEY, held_text_);
}

template <class Row>
const std::vector<std::unique_ptr<Row>>& RowEditorPanel<Row>::rows() const {
  return editor_->rows();
}

template <class Row>
wxScrolledWindow* RowEditorPanel<Row>::list() const {
  return editor_->list();
}

template <class Row>
void RowEditorPanel<Row>::move_row(Row* row, int step) {
  editor_->move_row(row, step);
}

template <class Row>
void RowEditorPanel<Row>::duplicate_row(Row* row) {
  editor_->duplicate_row(row);
}

template <class Row>
void RowEditorPanel<Row>::delete_row(Row* row) {
  editor_->delete_row(row);
}

}  // namespace velto::gui
