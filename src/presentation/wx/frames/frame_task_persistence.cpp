// New, open, save and save as of the module window's task, the unsaved-changes flag, the autosave
// file and the undo history's commands.

#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <exception>
#include <system_error>

#include "application/services/task_service.h"
#include "application/task/task_all.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/errors/crash_hooks.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/frames/frame_app_common.h"
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"
#include "presentation/wx/wx_mixin/mixin_undo_redo.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& frame_task_persistence_logger() {
  static const auto instance = log::get("velto.presentation.wx.frame_task_persistence");
  return instance;
}

}  // namespace

// Collects the window's current state into a task: the module mark, the source path and the cards.
// Saving, autosaving and running all start from here, so they see the same data.
TaskAll CommonAppFrame::_get_all_task() {
  return TaskService::create(mark, workspace_->source_path.get_source_path_for_task(),
                             workspace_->manager_tasks()->get_dict_tasks().to_node());
}

// The reverse of _get_all_task. It changes only the fields and cards; the file path, the dirty
// flag and the history are left to the caller.
void CommonAppFrame::_set_all_task_in_frame(const TaskAll& task) {
  workspace_->source_path.set_source_path_from_task(task.source);
  workspace_->manager_tasks()->set_dict_tasks(task);
}

void CommonAppFrame::_to_yaml() { TaskService::save(_get_all_task(), text::to_path(path_file_task)); }

// May be called for every edit: the prefix is added to the title only when it is not there yet.
void CommonAppFrame::mark_dirty() {
  dirty_ = true;
  const wxString title = GetTitle();
  if (!title.StartsWith(to_wx(DIRTY_PREFIX))) SetTitle(to_wx(DIRTY_PREFIX) + title);
}

void CommonAppFrame::mark_clean() {
  if (!dirty_) return;
  dirty_ = false;
  wxString title = GetTitle();
  // On a match StartsWith writes the rest of the string back into title, which strips the prefix.
  if (title.StartsWith(to_wx(DIRTY_PREFIX), &title)) SetTitle(title);
}

// Returns true when the caller may replace or close the task. Cancelling the dialog, or closing
// it, gives false.
bool CommonAppFrame::confirm_discard_changes() {
  if (!dirty_) return true;
  wxMessageDialog dialog(this, to_wx("Есть несохранённые изменения.\nСохранить задание перед закрытием?"),
                         to_wx("Несохранённые изменения"),
                         wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_WARNING | wxSTAY_ON_TOP);
  switch (dialog.ShowModal()) {
    case wxID_YES:
      do_task_save();
      // Saving can fail, or the user can leave the file dialog, and do_task_save reports neither.
      // The flag tells: it is cleared only after a successful write, so a task still dirty stops
      // the caller.
      return !dirty_;
    case wxID_NO:
      return true;
    default:
      return false;
  }
}

// The clean mark and the emptied history come last, so changes noted while the fields and cards
// are being cleared do not survive into the new task.
void CommonAppFrame::do_task_new() {
  if (!confirm_discard_changes()) return;
  path_file_task.clear();
  SetStatusText(to_wx(STATUS_NOT_SAVED));
  workspace_->source_path.clear_fields();
  task_.reset();
  ManagerPanels& manager = *workspace_->manager_tasks();
  manager.edits().rebuild([&] { manager.clear_panel(); });
  mark_clean();
  history_->clear_undo_redo();
}

// An empty path means that the user picks the file in a dialog. The unsaved-changes question comes
// first, so refusing it costs no choice of file.
void CommonAppFrame::do_task_load(const std::filesystem::path& path_file) {
  if (!confirm_discard_changes()) return;
  std::filesystem::path file = path_file;
  if (file.empty()) {
    const std::string chosen = file_dialog(task_wildcard(), {}, {}, "open");
    if (chosen.empty()) return;
    file = text::to_path(chosen);
  }
  try {
    // The file is read in full before the window is touched: if load throws, the cards, the path
    // and the title are as they were.
    auto loaded = std::make_unique<TaskAll>(TaskService::load(file));
    // True means that the file was dealt with elsewhere, either handed to another window or
    // refused with a message. This window then keeps its own task.
    if (load_in_own_window(*loaded, file)) return;
    VLOG_DEBUG(frame_task_persistence_logger(), "Загружено задание {}", text::path_text(file));
    _set_all_task_in_frame(*loaded);
    task_ = std::move(loaded);
    path_file_task = text::path_text(file);
    SetStatusText(to_wx(path_file_task));
    TaskService::remember_recent(mark, path_file_task);
    mark_clean();
    history_->clear_undo_redo();
  } catch (...) {
    // The window keeps its task; the user sees why the file did not open.
    bags_view(std::current_exception(), false);
  }
}

// Returns false only for a task of this window's own module. Otherwise it looks for the window
// whose enum value equals the task's module name and passes it the file, not the loaded task, so
// that window reads it again and asks about its own unsaved changes.
bool CommonAppFrame::load_in_own_window(const TaskAll& task, const std::filesystem::path& file) {
  if (task.name_module == mark) return false;
  for (const NameFrame key : enum_members<NameFrame>()) {
    if (enum_value(key) != task.name_module || !dict_frame()) continue;
    if (auto* own = dynamic_cast<CommonAppFrame*>(dict_frame()->find(key))) {
      show_frame_instead(key);
      // Loaded once the window is on screen: cards laid out in a window not yet shown keep the
      // sizes of that moment (titles wrapped).
      own->CallAfter([own, file] { own->do_task_load(file); });
      return true;
    }
  }
  Dialogs::dialog_ok("Внимание", "Файл " + text::path_text(file) + " — задание модуля «" + task.name_module +
                                     "», а не «" + mark + "»: он не открыт.");
  return true;
}

// Without a path it goes through do_task_save_as, which sets one and calls back here; the path is
// non-empty by then, so the two do not loop. Leaving the file dialog ends the save with the task
// still dirty.
void CommonAppFrame::do_task_save() {
  if (path_file_task.empty()) {
    do_task_save_as();
    return;
  }
  try {
    _to_yaml();
    TaskService::remember_recent(mark, path_file_task);
    // Both steps have to follow the write: if _to_yaml throws, they are skipped.
    mark_clean();
    remove_autosave();
  } catch (...) {
    // The task stays changed and its autosave stays on disk.
    bags_view(std::current_exception(), false);
  }
}

void CommonAppFrame::do_task_save_as() {
  const std::string chosen = file_dialog(task_wildcard(), {}, {}, "save");
  if (chosen.empty()) {
    Dialogs::dialog_ok("Внимание", "Не выбран файл для сохранения");
    return;
  }
  path_file_task = task_file_path(chosen);
  SetStatusText(to_wx(path_file_task));
  do_task_save();
}

std::string CommonAppFrame::task_file_path(const std::string& chosen) const {
  std::filesystem::path path = text::to_path(chosen);
  // The module mark is appended only to a name without an extension. With the mark "abc", "plan"
  // becomes "plan.abc" and "plan.yaml" stays as chosen. The operator += adds the text to the file
  // name, where /= would start a new path component.
  if (!path.has_extension()) path += text::to_path("." + mark);
  return text::path_text(path);
}

bool CommonAppFrame::can_undo() const { return history_->can_undo(); }
bool CommonAppFrame::can_redo() const { return history_->can_redo(); }
void CommonAppFrame::undo() { history_->undo(); }
void CommonAppFrame::redo() { history_->redo(); }

// The mark is part of the name, so windows of different modules write to different files, while a
// later session of the same module finds its file again.
std::filesystem::path CommonAppFrame::autosave_path() const {
  return PATHS.base_dir() / ".autosave" / text::to_path("autosave." + mark);
}

// With the error_code overload, a missing or inaccessible file gives nullopt instead of an
// exception.
std::optional<std::filesystem::path> CommonAppFrame::autosave_file() const {
  std::error_code error;
  std::filesystem::path file = autosave_path();
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return file;
}

// An autosave this window did not write is the unsaved task of an earlier session or crash: it stays
// offered in the recent-task menu until it is restored.
void CommonAppFrame::remove_autosave() {
  if (owns_autosave_) delete_autosave_file();
}

// Deletes whether or not this window wrote the file; remove_autosave is the variant that checks. A
// missing file is no error, and a failed removal is ignored.
void CommonAppFrame::delete_autosave_file() {
  std::error_code ignored;
  std::filesystem::remove(autosave_path(), ignored);
  owns_autosave_ = false;
}

// A second call changes nothing while the timer exists. The handler is bound to this timer's id,
// so events of other timers in the window do not reach it.
void CommonAppFrame::start_autosave_timer() {
  if (autosave_timer_) return;
  autosave_timer_ = std::make_unique<wxTimer>(this);
  Bind(wxEVT_TIMER, &CommonAppFrame::on_autosave_timer, this, autosave_timer_->GetId());
  autosave_timer_->Start(AUTOSAVE_INTERVAL_MS);
  VLOG_DEBUG(frame_task_persistence_logger(), "Автосохранение запущено (интервал {} мс)", AUTOSAVE_INTERVAL_MS);
}

void CommonAppFrame::stop_autosave_timer() {
  if (!autosave_timer_) return;
  autosave_timer_->Stop();
  // Has to match the Bind in start_autosave_timer and needs the timer's id, so it comes before the
  // reset.
  Unbind(wxEVT_TIMER, &CommonAppFrame::on_autosave_timer, this, autosave_timer_->GetId());
  autosave_timer_.reset();
}

void CommonAppFrame::on_autosave_timer(wxTimerEvent&) { autosave_tick(); }

// Unlike autosave_tick, this writes during a run as well.
void CommonAppFrame::keep_unsaved_task() {
  if (dirty_) write_autosave();
}

void CommonAppFrame::autosave_tick() {
  if (!dirty_ || work_run_module) return;
  write_autosave();
}

// Errors are logged and not shown, so a periodic write does not interrupt the user with dialogs.
// The dirty flag stays set, because the autosave does not replace a real save.
void CommonAppFrame::write_autosave() {
  try {
    const std::filesystem::path file = autosave_path();
    std::filesystem::create_directories(file.parent_path());
    TaskService::save(_get_all_task(), file);
    // Set only after the write succeeded. After a failed first attempt the window still does not
    // own the file, and remove_autosave leaves an earlier session's task alone.
    owns_autosave_ = true;
    VLOG_DEBUG(frame_task_persistence_logger(), "Автосохранение: {}", text::path_text(file));
  } catch (...) {
    VLOG_ERROR(frame_task_persistence_logger(), "Ошибка автосохранения\n{}", format_traceback(std::current_exception()));
  }
}

void CommonAppFrame::do_load_autosave() {
  if (!confirm_discard_changes()) return;
  // Looked up after the question, because answering yes there saves the current task, which can
  // delete the autosave.
  const std::optional<std::filesystem::path> file = autosave_file();
  if (!file) return;
  try {
    const TaskAll restored = TaskService::load(*file);
    _set_all_task_in_frame(restored);
    // The restored task belongs to no file yet: with the path empty and the task dirty, the next
    // save asks for a name.
    path_file_task.clear();
    mark_dirty();
    workspace_->manager_tasks()->_relayout();
    SetStatusText(to_wx(STATUS_RESTORED));
    VLOG_INFO(frame_task_persistence_logger(), "Задание восстановлено из автосохранения");
    history_->clear_undo_redo();
    // Deleted last, when the task is already in the window; an exception in any earlier step
    // leaves the file on disk for another try.
    delete_autosave_file();
  } catch (...) {
    VLOG_ERROR(frame_task_persistence_logger(), "Ошибка при восстановлении автосохранения\n{}", format_traceback(std::current_exception()));
    wxMessageBox(to_wx("Не удалось восстановить задание из автосохранения."), to_wx("Ошибка"), wxOK | wxICON_ERROR,
                 this);
  }
}

}  // namespace velto::gui
