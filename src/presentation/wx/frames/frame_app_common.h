#pragma once
// The module window: menu bar, tool bar, status bar and the root panel that holds the progress panel
// and the workspace; its task's files, autosave and undo history (frame_task_persistence.cpp) and the
// run of its task (frame_run_control.cpp).

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/fs/yaml_node.h"
#include "presentation/wx/frames/frame_common.h"
#include "presentation/wx/wx_mixin/mixin_menu_bar.h"
#include "presentation/wx/wx_mixin/mixin_tool_bar.h"

class wxBoxSizer;
class wxWindow;
class wxDialog;
class wxGauge;
class wxPanel;
class wxStaticText;
class wxTimer;
class wxTimerEvent;

namespace velto {
class StoppableThread;
class TaskAll;
enum class StatusProcess;
}

namespace velto::gui {

class MixinAddTask;
class MixinUndoRedo;

class CommonAppFrame : public FrameCommon, public MixinMenuBar, public MixinToolbar {
 public:
  static constexpr int DEFAULT_WIDTH = 1100;
  static constexpr int DEFAULT_HEIGHT = 900;
  static constexpr const char* STATUS_NOT_SAVED = "Файл задания не сохранен.";
  static constexpr const char* STATUS_RESTORED = "Восстановлено из автосохранения";
  static constexpr int AUTOSAVE_INTERVAL_MS = 60'000;
  static constexpr const char* DIRTY_PREFIX = "* ";
  static constexpr const char* QUESTION_STOP = "Остановить выполнение задания?";
  static constexpr const char* LABEL_STOPPING = "Остановка выполнения…";

  // The window of the module with that mark, titled with the module's display name, hidden.
  explicit CommonAppFrame(const std::string& module_mark);
  ~CommonAppFrame() override;

  const std::string mark;
  // The task file the window shows; empty for a task without a file.
  std::string path_file_task;
  // The task shown, once one was opened.
  const TaskAll* task() const { return task_.get(); }

  // After a re-layout the root panel is repainted with all it holds where native controls lose their
  // dark colours in one (Windows); the window tests switch it on elsewhere to see the repaint.
#ifdef _WIN32
  static constexpr bool REPAINTS_AFTER_RELAYOUT = true;
#else
  static constexpr bool REPAINTS_AFTER_RELAYOUT = false;
#endif
  bool repaints_after_relayout = REPAINTS_AFTER_RELAYOUT;

  wxBoxSizer* root_sizer = nullptr;
  wxPanel* root_panel = nullptr;
  wxBoxSizer* sizer_panel = nullptr;
  // Hidden until a run shows its progress.
  wxPanel* progress_panel = nullptr;
  // The workspace: the model-source block's frame first, then the task's cards.
  wxPanel* workspace_panel = nullptr;
  wxPanel* border_panel = nullptr;
  wxPanel* source_panel = nullptr;
  // The workspace of cards with its panel manager.
  MixinAddTask& workspace() { return *workspace_; }

  // ModuleCommands
  const std::string& module_mark() const override { return mark; }
  bool run_active() const override { return work_run_module; }
  void do_main_menu() override;
  void do_task_new() override;
  void do_task_load(const std::filesystem::path& path_file_task = {}) override;
  void do_task_save() override;
  void do_task_save_as() override;
  bool can_undo() const override;
  bool can_redo() const override;
  void undo() override;
  void redo() override;
  void do_load_autosave() override;
  void do_run_calculate_in_threads() override;
  // Stops the run without asking (the close handler's way).
  void do_kill() override;
  // The progress panel's "Отмена": asks first, then asks the worker to stop without waiting for it;
  // the panel says so until the worker has ended.
  void do_kill_asking();
  // The stop question while it is open, else null.
  wxDialog* stop_question() const { return stop_question_; }
  void do_open_set() override;
  void do_manual() override;
  void do_open_help_folder() override;
  void do_open_rastrwin3_macro() override;
  void do_send_task_to_developer() override;
  std::optional<std::filesystem::path> autosave_file() const override;
  void switch_to_module(NameFrame key) override;
  void collapse_panels() override;
  void expand_panels() override;

  // FrameCommon
  void stop_run() override { do_kill(); }
  bool check_active_threads() const override;
  bool wait_for_all_threads(double timeout_s) override;
  bool is_dirty() const override { return dirty_; }
  bool confirm_discard_changes() override;
  void stop_autosave_timer() override;
  void remove_autosave() override;
  void keep_unsaved_task() override;

  // The unsaved-changes flag; the title carries "* " while it is set.
  void mark_dirty();
  void mark_clean();
  // The repeating autosave timer; a second start does nothing.
  void start_autosave_timer();
  // One autosave step: writes a changed task while no run of the window is active.
  void autosave_tick();
  MixinUndoRedo& history() { return *history_; }

  // Start-of-run and end-of-run updates of the window; GUI thread only.
  void update_ui_for_run_calc();
  void update_ui_for_end_run_calc();
  // Steps of the progress panel that the progress thread posts: shown at 0, followed (unchanged
  // states skipped), hidden with the stored outcome run after it.
  void prepare_progress_panel();
  void update_progress_ui(StatusProcess status, const std::string& info, int percent);
  void hide_progress_panel();

  std::shared_ptr<StoppableThread> threading_root;
  std::shared_ptr<StoppableThread> threading_progress;
  wxGauge* gauge = nullptr;
  wxStaticText* progress_label = nullptr;
  // The last count of models shown ("Выполнено N из M РМ […]"); kept after the run ends.
  const std::string& last_model_progress() const { return last_label_; }

  // The task the window shows, made now from the source block and the cards.
  TaskAll _get_all_task();
  void _set_all_task_in_frame(const TaskAll& task);
  // Writes the window's task to `path_file_task`.
  void _to_yaml();

  // "autosave.<mark>" in the folder ".autosave" of the base folder, whether it exists or not.
  std::filesystem::path autosave_path() const;
  // The task-file wildcard of the module: its files first, all files second.
  std::string task_wildcard() const;
  // The chosen save path, with the module's extension when the typed name has none.
  std::string task_file_path(const std::string& chosen) const;

 private:
  void build_root_panel();
  // The status bar with its size grip in the panel colours, showing the default status text.
  void add_status_bar();
  void fit_into_display();
  void on_autosave_timer(wxTimerEvent& event);
  void write_autosave();
  void delete_autosave_file();
  // Shows a task file of another module in that module's window; false when it is this module's.
  bool load_in_own_window(const TaskAll& task, const std::filesystem::path& file);
  void add_progress_bar();
  void progress_bar_run();
  void relayout_frozen();
  // The enabled cards whose fields fail their checks, one "\n— {name}" each; the progress panel
  // follows the checks of a long task.
  std::string invalid_cards();
  // The progress panel over many cards made or checked at once: shown from CARDS_WITH_PROGRESS cards
  // on, at every hundredth of them, hidden again at the last.
  void show_card_progress(const std::string& what, std::size_t done, std::size_t total);
  void set_run_controls_enabled(bool enabled);
  bool ask_stop_question();
  void request_stop();
  void set_completion(std::function<void()> action);
  std::function<void()> take_completion();

  std::unique_ptr<TaskAll> task_;
  std::unique_ptr<MixinAddTask> workspace_;
  std::unique_ptr<MixinUndoRedo> history_;
  bool dirty_ = false;
  std::unique_ptr<wxTimer> autosave_timer_;
  // The autosave file on disk is this window's own writing.
  bool owns_autosave_ = false;
  // Written by the worker, taken by the GUI thread when the progress panel hides.
  std::mutex completion_mutex_;
  std::function<void()> on_hide_callback_;
  std::string last_label_;
  int last_value_ = -1;
  std::optional<StatusProcess> last_status_;
  wxWindow* cancel_button_ = nullptr;
  wxDialog* stop_question_ = nullptr;
  // The stop was asked for and the worker has not ended yet.
  bool stopping_ = false;
};

}  // namespace velto::gui
