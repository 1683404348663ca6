/*
 * Keeps the rows of a path list, shows them in a scrolled area and reports changes. The order of
 * file_items_ is the order of the paths; the area's sizer is only refilled from it by
 * relayout_rows. Buttons, drops and the text value all end in add_paths, while drags end in
 * move_row and the delete buttons in remove_row. Each of these changes the vector first, then lays
 * the rows out, then calls notify, so listeners see the finished state.
 */
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <algorithm>

#include "core/text/strings.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/file_drop_target_handler.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/file_item_panel.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

wxDEFINE_EVENT(EVT_PATH_LIST_CHANGED, wxCommandEvent);

namespace {

ThemedButton* list_button(wxWindow* parent, const char* label) {
  ThemedButton* button = UIHelper::create_styled_button(parent, to_wx(label), wxDefaultSize, false);
  button->SetBackgroundColour(UIHelper::get_color("BUTTON_SECONDARY"));
  button->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  return button;
}

}  // namespace

PathListPanel::PathListPanel(wxWindow* parent, std::string wildcard, bool show_full_path, bool allow_folders,
                             std::function<void()> on_paths_changed)
    : wxPanel(parent, wxID_ANY),
      wildcard_(std::move(wildcard)),
      show_full_path_(show_full_path),
      allow_folders_(allow_folders),
      on_paths_changed_(std::move(on_paths_changed)) {
  SetBackgroundColour(UIHelper::get_color("PANEL_TASK2"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);

  area_ = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxSize(-1, MIN_AREA_HEIGHT), wxVSCROLL);
  area_->SetMinSize(wxSize(-1, MIN_AREA_HEIGHT));
  // No horizontal scrolling; vertical steps are 10 pixels.
  area_->SetScrollRate(0, 10);
  area_->SetBackgroundColour(UIHelper::get_color("PANEL_TASK2"));
  area_->SetToolTip(to_wx(AREA_TOOLTIP));
  // relayout_rows and the removal methods use this sizer without checking for null, so it has to
  // be set before any path is added.
  area_->SetSizer(new wxBoxSizer(wxVERTICAL));
  area_->SetDropTarget(new FileDropTargetHandler([this](const auto& paths) { add_paths(paths); }, allow_folders_,
                                                 wildcard_));
  sizer->Add(area_, 1, wxEXPAND | wxALL, BORDER_SIZER_DEFAULT);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  files_button_ = list_button(this, "Выбрать файлы");
  files_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { choose_files(); });
  buttons->Add(files_button_, 0, wxRIGHT, BORDER_SIZER_DEFAULT);
  // Without folders the button is not made and folder_button_ stays null.
  if (allow_folders_) {
    folder_button_ = list_button(this, "Выбрать папку");
    folder_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { choose_folder(); });
    buttons->Add(folder_button_, 0);
  }
  sizer->Add(buttons, 0, wxALL, BORDER_SIZER_DEFAULT);
  SetSizer(sizer);
}

// Compares the text exactly, so two spellings of one path, such as "a/b" and "a//b", count as
// different.
bool PathListPanel::holds(const std::string& path) const {
  return std::any_of(file_items_.begin(), file_items_.end(), [&](const FileItemPanel* row) { return row->path() == path; });
}

// The new row is a child of the scrolled area but has no place in its sizer until relayout_rows
// runs.
void PathListPanel::append_row(const std::string& path) {
  file_items_.push_back(new FileItemPanel(area_, *this, path, show_full_path_));
}

// The check runs after each append, so repeats within the given paths are dropped too: {"a", "b",
// "a"} on an empty list adds two rows.
void PathListPanel::add_paths(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    if (!path.empty() && !holds(path)) append_row(path);
  relayout_rows();
  notify();
}

std::vector<std::string> PathListPanel::get_paths() const {
  std::vector<std::string> paths;
  for (const FileItemPanel* row : file_items_) paths.push_back(row->path());
  return paths;
}

// Clear(false) takes the rows out of the sizer without deleting them; Destroy then does that.
// Nothing is laid out or announced here, which is left to the callers.
void PathListPanel::remove_all_rows() {
  area_->GetSizer()->Clear(false);
  for (FileItemPanel* row : file_items_) row->Destroy();
  file_items_.clear();
  dragged_ = nullptr;
}

// Listeners hear of the replacement once, from add_paths, also when the new list is empty.
void PathListPanel::set_paths(const std::vector<std::string>& paths) {
  remove_all_rows();
  add_paths(paths);
}

void PathListPanel::clear() {
  remove_all_rows();
  relayout_rows();
  notify();
}

wxString PathListPanel::GetValue() const { return to_wx(text::join(get_paths(), "\n")); }

// "  a \n\n b" gives the paths "a" and "b". Each trimmed view is copied into a string while its
// line still exists, and repeats are dropped later by add_paths.
void PathListPanel::SetValue(const wxString& value) {
  std::vector<std::string> paths;
  for (const std::string& line : text::split(from_wx(value), "\n")) {
    const std::string_view trimmed = text::strip(line);
    if (!trimmed.empty()) paths.emplace_back(trimmed);
  }
  set_paths(paths);
}

std::string PathListPanel::text_value() const { return from_wx(GetValue()); }

void PathListPanel::set_text_value(const std::string& text) { SetValue(to_wx(text)); }

// The present callback is moved into the new one, so repeated calls build a chain: the owner's
// first, then each `after` in the order it was added. Either part may be empty.
void PathListPanel::wrap_on_paths_changed(std::function<void()> after) {
  on_paths_changed_ = [own = std::move(on_paths_changed_), after = std::move(after)] {
    if (own) own();
    if (after) after();
  };
}

// The direct callback runs before the event. Being a command event, it then travels up through the
// parent windows, with this panel as its source.
void PathListPanel::notify() {
  if (on_paths_changed_) on_paths_changed_();
  wxCommandEvent changed(EVT_PATH_LIST_CHANGED, GetId());
  changed.SetEventObject(this);
  ProcessWindowEvent(changed);
}

// Emptying the sizer without deleting windows and adding the rows again makes the screen follow
// file_items_. FitInside then updates the scrollable height to the new number of rows.
void PathListPanel::relayout_rows() {
  wxSizer* rows = area_->GetSizer();
  rows->Clear(false);
  for (FileItemPanel* row : file_items_) rows->Add(row, 0, wxEXPAND | wxALL, 2);
  area_->Layout();
  area_->FitInside();
}

// The index counts the rows as they stand, with the dragged one still among them. For a row with
// top 100 and height 30 the middle is 115: a drop at 110 goes before it, one at 120 after it. A
// point in the gap above a row goes before that row, and one below the last row gives the list's
// size.
int PathListPanel::_find_drop_index(const wxPoint& screen) const {
  if (file_items_.empty()) return 0;
  for (std::size_t i = 0; i < file_items_.size(); ++i) {
    const wxRect rect = file_items_[i]->GetScreenRect();
    if (screen.y < rect.GetTop()) return static_cast<int>(i);
    if (rect.Contains(screen)) return screen.y < rect.GetTop() + rect.GetHeight() / 2 ? static_cast<int>(i)
                                                                                     : static_cast<int>(i) + 1;
  }
  return static_cast<int>(file_items_.size());
}

void PathListPanel::on_row_dragged(FileItemPanel* row, const wxPoint&) { dragged_ = row; }

void PathListPanel::on_row_drag_end(FileItemPanel* row, const wxPoint& screen) {
  dragged_ = nullptr;
  move_row(row, _find_drop_index(screen));
}

// The target refers to the list before the row is taken out, so it drops by one when the row moves
// down. In A B C D, moving B (index 1) to target 3 makes it 2 after the removal, giving A C B D.
// Moving D to target 0 needs no correction.
void PathListPanel::move_row(FileItemPanel* row, int target) {
  const auto found = std::find(file_items_.begin(), file_items_.end(), row);
  if (found == file_items_.end()) return;
  const int current = static_cast<int>(found - file_items_.begin());
  if (target == current) return;
  file_items_.erase(found);
  if (current < target) --target;
  // The vector is one shorter now, so its size is the last valid place: the end.
  target = std::clamp(target, 0, static_cast<int>(file_items_.size()));
  file_items_.insert(file_items_.begin() + target, row);
  relayout_rows();
  notify();
}

// The pointer is only compared until the row is found in the list, so a call for a row already
// removed returns without touching it.
void PathListPanel::remove_row(FileItemPanel* row) {
  const auto found = std::find(file_items_.begin(), file_items_.end(), row);
  if (found == file_items_.end()) return;
  file_items_.erase(found);
  if (dragged_ == row) dragged_ = nullptr;
  // The row leaves the sizer before it is destroyed, so the layout that follows no longer counts
  // it.
  area_->GetSizer()->Detach(row);
  row->Destroy();
  relayout_rows();
  notify();
}

// The chosen files are appended to the list and do not replace it. Cancelling changes nothing and
// sends no notification.
void PathListPanel::choose_files() {
  wxFileDialog dialog(this, to_wx("Выберите файлы"), wxEmptyString, wxEmptyString, to_wx(wildcard_),
                      wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return;
  wxArrayString chosen;
  dialog.GetPaths(chosen);
  std::vector<std::string> paths;
  for (const wxString& path : chosen) paths.push_back(from_wx(path));
  add_paths(paths);
}

void PathListPanel::choose_folder() {
  wxDirDialog dialog(this, to_wx("Выберите папку"));
  if (dialog.ShowModal() != wxID_OK) return;
  const std::string path = from_wx(dialog.GetPath());
  if (!path.empty()) add_paths({path});
}

}  // namespace velto::gui
