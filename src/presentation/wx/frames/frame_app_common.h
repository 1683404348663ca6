#pragma once
// The module window: menu bar, tool bar, status bar and the root panel that holds the progress panel
// and the workspace. The workspace of cards, task persistence, undo and run control plug into the
// places kept here.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "presentation/wx/frames/frame_common.h"
#include "presentation/wx/wx_mixin/mixin_menu_bar.h"
#include "presentation/wx/wx_mixin/mixin_tool_bar.h"

class wxBoxSizer;
class wxPanel;

namespace velto {
class TaskAll;
}

namespace velto::gui {

class MixinAddTask;

class CommonAppFrame : public FrameCommon, public MixinMenuBar, public MixinToolbar {
 public:
  static constexpr int DEFAULT_WIDTH = 1100;
  static constexpr int DEFAULT_HEIGHT = 900;
  static constexpr const char* STATUS_NOT_SAVED = "Файл задания не сохранен.";

  // The window of the module with that mark, titled with the module's display name, hidden.
  explicit CommonAppFrame(const std::string& module_mark);
  ~CommonAppFrame() override;

  const std::string mark;
  // The task file the window shows; empty for a task without a file.
  std::string path_file_task;
  // The task shown, once one was opened.
  const TaskAll* task() const { return task_.get(); }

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
  void do_task_load(const std::filesystem::path& path_file_task = {}) override;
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
  void remove_autosave() override;

  // "autosave.<mark>" in the folder ".autosave" of the base folder, whether it exists or not.
  std::filesystem::path autosave_path() const;
  // The task-file wildcard of the module: its files first, all files second.
  std::string task_wildcard() const;

 private:
  void build_root_panel();
  void fit_into_display();

  std::unique_ptr<TaskAll> task_;
  std::unique_ptr<MixinAddTask> workspace_;
};

}  // namespace velto::gui
