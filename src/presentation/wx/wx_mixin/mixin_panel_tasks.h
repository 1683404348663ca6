#pragma once
// The workspace of a module window: a row of the sidebar and a scrolled task area whose layout holds
// the model-source block first and the cards below it; the keyboard hint of an empty workspace; the
// window's panel manager. It is the host through which the cards and the manager reach the window.

#include <functional>
#include <memory>
#include <string>

#include "presentation/wx/wx_mixin/panel_task/source_path/panel_source_path.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"

class wxPanel;
class wxScrolledWindow;
class wxSizeEvent;
class wxWindowDestroyEvent;
class wxSizer;
class wxWindow;

namespace velto::gui {

class ManagerPanels;
class SidebarTasks;

class MixinAddTask final : public WorkspaceHost {
 public:
  static constexpr int SCROLL_STEP = 20;
  static constexpr int MARGIN = 6;

  // The manager checks the registered panel types here: a faulty one stops the window.
  MixinAddTask(wxWindow* window, std::string mark);
  ~MixinAddTask() override;

  // Builds the workspace into the sizer of the window's root panel; `build_hint` makes the keyboard
  // hint on the task area.
  void add_task(wxSizer* sizer, wxWindow* panel, const std::function<wxPanel*(wxWindow*)>& build_hint = {});
  // Collapses (true) or expands every card, inverting the window's flag.
  void visibility_all_panel();
  bool val_visibility = false;

  // Hooks of the window's undo history and change mark, set when the window offers them.
  std::function<void()> on_push_undo;
  std::function<void()> on_mark_dirty;
  std::function<void(const std::string&, std::size_t, std::size_t)> on_card_progress;

  wxPanel* workspace = nullptr;
  SidebarTasks* sidebar = nullptr;
  wxScrolledWindow* task_area = nullptr;
  wxPanel* shortcuts_help_panel = nullptr;
  PanelSourcePath source_path;

  // WorkspaceHost
  std::string mark() const override { return mark_; }
  wxWindow* host_window() override { return window_; }
  wxWindow* source_border_panel() override;
  std::string source_type() const override { return source_path.source_type(); }
  ManagerPanels* manager_tasks() override { return manager_.get(); }
  void push_undo() override;
  void mark_dirty() override;
  void refresh_shortcuts_help_hint() override;
  void show_card_progress(const std::string& what, std::size_t done, std::size_t total) override {
    if (on_card_progress) on_card_progress(what, done, total);
  }

 private:
  void place_shortcuts_help();
  void on_task_area_size(wxSizeEvent& event);
  void on_task_area_destroyed(wxWindowDestroyEvent& event);

  wxWindow* window_;
  std::string mark_;
  std::unique_ptr<ManagerPanels> manager_;
};

}  // namespace velto::gui
