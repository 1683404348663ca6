#include "presentation/wx/frames/frame_app_common.h"

#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <system_error>

#include "application/services/task_service.h"
#include "application/task/task_all.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/config/module_config.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/errors/crash_hooks.h"
#include "presentation/wx/commands/help_commands.h"
#include "presentation/wx/frames/shortcuts_help.h"
#include "presentation/wx/frames/task_file_drop_target.h"
#include "presentation/wx/settings/create_frame_settings.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& logger() {
  static const auto instance = log::get("velto.presentation.wx.frame_app_common");
  return instance;
}

wxPanel* default_panel(wxWindow* parent, const char* name) {
  auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name);
  panel->SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  return panel;
}

}  // namespace

CommonAppFrame::CommonAppFrame(const std::string& module_mark)
    : FrameCommon(module_mark, module_mark, to_wx(ALL_MODULES.at(module_mark).name),
                  wxSize(DEFAULT_WIDTH, DEFAULT_HEIGHT), wxDEFAULT_FRAME_STYLE),
      mark(module_mark) {
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  root_sizer = new wxBoxSizer(wxVERTICAL);
  add_menu_bar(this, root_sizer);
  add_tool_bar(this, root_sizer);
  CreateStatusBar(1);
  SetStatusText(to_wx(STATUS_NOT_SAVED));
  build_root_panel();
  SetSizer(root_sizer);
  SetDropTarget(new TaskFileDropTarget(this));
  fit_into_display();
  Layout();
}

// A window taller or wider than the screen would hide its menu bar or its status bar.
void CommonAppFrame::fit_into_display() {
  const int index = wxDisplay::GetFromWindow(this);
  const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
  wxSize size = GetSize();
  size.DecTo(area.GetSize());
  if (size == GetSize()) return;
  SetSize(size);
  Centre();
}

CommonAppFrame::~CommonAppFrame() = default;

void CommonAppFrame::build_root_panel() {
  root_panel = default_panel(this, "root_panel");
  sizer_panel = new wxBoxSizer(wxVERTICAL);
  progress_panel = default_panel(root_panel, "progress_panel");
  progress_panel->Hide();
  sizer_panel->Add(progress_panel, 0, wxEXPAND);

  // The one place the window's workspace is made.
  workspace_ = std::make_unique<MixinAddTask>(this, mark);
  workspace_->add_task(sizer_panel, root_panel, build_shortcuts_help_panel);
  workspace_panel = workspace_->workspace;
  border_panel = workspace_->source_path.border_panel;
  source_panel = workspace_->source_path.source_panel;

  root_panel->SetSizer(sizer_panel);
  root_sizer->Add(root_panel, 1, wxEXPAND);
}

void CommonAppFrame::do_main_menu() { show_frame_instead(NameFrame::MAIN); }

void CommonAppFrame::switch_to_module(NameFrame key) { show_frame_instead(key); }

void CommonAppFrame::collapse_panels() {
  if (!workspace_->val_visibility) workspace_->visibility_all_panel();
}

void CommonAppFrame::expand_panels() {
  if (workspace_->val_visibility) workspace_->visibility_all_panel();
}

std::string CommonAppFrame::task_wildcard() const {
  return "Файлы " + mark + "|*." + mark + "|Все файлы |*.*";
}

void CommonAppFrame::do_task_load(const std::filesystem::path& path_file) {
  if (!confirm_discard_changes()) return;
  std::filesystem::path file = path_file;
  if (file.empty()) {
    const std::string chosen = file_dialog(task_wildcard(), {}, {}, "open");
    if (chosen.empty()) return;
    file = text::to_path(chosen);
  }
  try {
    auto loaded = std::make_unique<TaskAll>(TaskService::load(file));
    VLOG_DEBUG(logger(), "Загружено задание {}", text::path_text(file));
    task_ = std::move(loaded);
    path_file_task = text::path_text(file);
    SetStatusText(to_wx(path_file_task));
    TaskService::remember_recent(mark, path_file_task);
  } catch (...) {
    // The window keeps its task; the user sees why the file did not open.
    bags_view(std::current_exception(), false);
  }
}

void CommonAppFrame::do_open_set() {
  SettingsManager::run_settings(mark == "calc" || mark == "tkz" ? mark : "general");
}

void CommonAppFrame::do_manual() { open_manual(mark); }

void CommonAppFrame::do_open_help_folder() { open_help_folder(); }

void CommonAppFrame::do_open_rastrwin3_macro() { open_rastrwin3_macro(); }

void CommonAppFrame::do_send_task_to_developer() { send_task_to_developer(text::to_path(path_file_task)); }

std::filesystem::path CommonAppFrame::autosave_path() const {
  return PATHS.base_dir() / ".autosave" / text::to_path("autosave." + mark);
}

std::optional<std::filesystem::path> CommonAppFrame::autosave_file() const {
  std::error_code error;
  std::filesystem::path file = autosave_path();
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return file;
}

void CommonAppFrame::remove_autosave() {
  std::error_code ignored;
  std::filesystem::remove(autosave_path(), ignored);
}

}  // namespace velto::gui
