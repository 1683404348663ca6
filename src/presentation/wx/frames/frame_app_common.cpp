/*
 * Assembles a module window and passes its commands on to the workspace, the settings and the
 * help. The constructor stacks the bars and the root panel in one vertical sizer, fits the window
 * to the screen and starts the autosave timer last. build_root_panel ties the workspace to the
 * undo history: the workspace reports through hooks, and the history takes and restores snapshots
 * of its source and cards.
 */
#include "presentation/wx/frames/frame_app_common.h"

#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "application/services/task_service.h"
#include "application/task/task_all.h"
#include "core/text/path_text.h"
#include "infrastructure/config/module_config.h"
#include "infrastructure/errors/crash_hooks.h"
#include "infrastructure/concurrency/new_threading.h"
#include "presentation/wx/commands/help_commands.h"
#include "presentation/wx/frames/shortcuts_help.h"
#include "presentation/wx/frames/task_file_drop_target.h"
#include "presentation/wx/settings/create_frame_settings.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"
#include "presentation/wx/wx_mixin/mixin_undo_redo.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

wxPanel* default_panel(wxWindow* parent, const char* name) {
  auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name);
  panel->SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  return panel;
}

}  // namespace

// The mark goes to the base twice, as the window's name and as the key of its icon. The parameter
// is used there because the member `mark` is set only after the base is built.
CommonAppFrame::CommonAppFrame(const std::string& module_mark)
    : FrameCommon(module_mark, module_mark, to_wx(ALL_MODULES.at(module_mark).name),
                  wxSize(DEFAULT_WIDTH, DEFAULT_HEIGHT), wxDEFAULT_FRAME_STYLE),
      mark(module_mark) {
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  root_sizer = new wxBoxSizer(wxVERTICAL);
  add_menu_bar(this, root_sizer);
  add_tool_bar(this, root_sizer);
  add_status_bar();
  build_root_panel();
  SetSizer(root_sizer);
  SetDropTarget(new TaskFileDropTarget(this));
  fit_into_display();
  Layout();
  start_autosave_timer();
}

// A window taller or wider than the screen would hide its menu bar or its status bar.
void CommonAppFrame::fit_into_display() {
  const int index = wxDisplay::GetFromWindow(this);
  // A window on no display gives wxNOT_FOUND; display 0 is measured then.
  const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
  wxSize size = GetSize();
  // DecTo lowers only the dimension that is too large: 1100x900 in a client area of 1920x860
  // becomes 1100x860.
  size.DecTo(area.GetSize());
  if (size == GetSize()) return;
  SetSize(size);
  Centre();
}

// A run still going would post to a window that is gone: it is stopped and awaited first.
CommonAppFrame::~CommonAppFrame() {
  stop_autosave_timer();
  // The list holds copies of the shared pointers, so each thread object lives through its own
  // wait. Both are null in a window that never started a run.
  for (const auto& thread : {threading_root, threading_progress}) {
    if (!thread) continue;
    thread->stop();
    thread->wait_for_completion();
  }
}

void CommonAppFrame::add_status_bar() {
  wxStatusBar* bar = CreateStatusBar(1, wxSTB_DEFAULT_STYLE);
  bar->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
  bar->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  SetStatusText(to_wx(STATUS_NOT_SAVED));
}

void CommonAppFrame::build_root_panel() {
  root_panel = default_panel(this, "root_panel");
  sizer_panel = new wxBoxSizer(wxVERTICAL);
  add_progress_bar();

  // The one place the window's workspace is made.
  workspace_ = std::make_unique<MixinAddTask>(this, mark);
  // Both callbacks go through workspace_, so it is made first. It is also declared before history_
  // and therefore outlives it when the members are destroyed.
  history_ = std::make_unique<MixinUndoRedo>(
      [this] {
        return Snapshot{workspace_->source_path.get_source_path_for_task(),
                        workspace_->manager_tasks()->get_dict_tasks()};
      },
      [this](const Snapshot& snapshot) {
        const TaskAll restored = TaskService::create(mark, snapshot.source, snapshot.panels.to_node());
        workspace_->source_path.set_source_path_from_task(restored.source);
        ManagerPanels& manager = *workspace_->manager_tasks();
        // The inner lambda refers to locals of this callback, so restore has to run it before
        // returning.
        manager.edits().restore([&] { manager.set_dict_tasks(restored); });
      });
  // The hooks are set before add_task, so that they are already in place while the first cards are
  // made.
  workspace_->on_push_undo = [this] { history_->push_undo(); };
  workspace_->on_mark_dirty = [this] { mark_dirty(); };
  workspace_->on_card_progress = [this](const std::string& what, std::size_t done, std::size_t total) {
    show_card_progress(what, done, total);
  };
  workspace_->add_task(sizer_panel, root_panel, build_shortcuts_help_panel);
  workspace_panel = workspace_->workspace;
  border_panel = workspace_->source_path.border_panel;
  source_panel = workspace_->source_path.source_panel;

  root_panel->SetSizer(sizer_panel);
  root_sizer->Add(root_panel, 1, wxEXPAND);
}

void CommonAppFrame::do_main_menu() { show_frame_instead(NameFrame::MAIN); }

void CommonAppFrame::switch_to_module(NameFrame key) { show_frame_instead(key); }

// Collapsing and expanding share visibility_all_panel; val_visibility picks the case. Collapsing
// acts only while the flag is false, expanding only while it is true.
void CommonAppFrame::collapse_panels() {
  if (!workspace_->val_visibility) workspace_->visibility_all_panel();
}

void CommonAppFrame::expand_panels() {
  if (workspace_->val_visibility) workspace_->visibility_all_panel();
}

// For the mark "calc" this gives "Файлы calc|*.calc|Все файлы |*.*": pairs of description and
// pattern, as wxFileDialog expects them.
std::string CommonAppFrame::task_wildcard() const {
  return "Файлы " + mark + "|*." + mark + "|Все файлы |*.*";
}

// Only "calc" and "tkz" are passed on as their own settings key; a mark such as "edit" opens
// "general".
void CommonAppFrame::do_open_set() {
  SettingsManager::run_settings(mark == "calc" || mark == "tkz" ? mark : "general");
}

void CommonAppFrame::do_manual() { open_manual(mark); }

void CommonAppFrame::do_open_help_folder() { open_help_folder(); }

void CommonAppFrame::do_open_rastrwin3_macro() { open_rastrwin3_macro(); }

void CommonAppFrame::do_send_task_to_developer() { send_task_to_developer(text::to_path(path_file_task)); }


}  // namespace velto::gui
