/*
 * Lays out a module window's workspace as a sidebar beside a scrolled area, where the source block
 * comes first and a hint floats below it while there are no cards. task_area is null until
 * add_task has run and again once that window is destroyed. Edits of the source block pass through
 * mark_dirty to the window's hook, and the manager is told when the area appears, when it goes and
 * when visibility is toggled.
 */
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <algorithm>
#include <stdexcept>

#include "core/log/log.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/sidebar/sidebar_tasks.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& mixin_panel_tasks_logger() {
  static const auto instance = log::get("velto.presentation.wx.mixin_panel_tasks");
  return instance;
}

// Rounds down where / rounds towards zero: for (-5, 2) the quotient is -2, the remainder -1
// differs in sign from the divisor, and the result is -3. b must not be zero.
int floor_div(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

wxPanel* default_task_panel(wxWindow* parent, const char* name) {
  auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name);
  panel->SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  return panel;
}

}  // namespace

MixinAddTask::MixinAddTask(wxWindow* window, std::string mark)
    : source_path(window), window_(window), mark_(std::move(mark)), manager_(std::make_unique<ManagerPanels>(*this)) {
  // mark_dirty looks up on_mark_dirty at the moment of the edit, so the window may set that hook
  // after construction.
  source_path.on_user_edit = [this] { mark_dirty(); };
}

// The window outlives its workspace object: the cards' windows go first, so that no late event of
// theirs reaches a card that is gone.
MixinAddTask::~MixinAddTask() {
  // Null when add_task never ran or when the area was destroyed first; in the latter case the
  // manager has already forgotten its windows.
  if (task_area == nullptr) return;
  task_area->Unbind(wxEVT_SIZE, &MixinAddTask::on_task_area_size, this);
  task_area->Unbind(wxEVT_DESTROY, &MixinAddTask::on_task_area_destroyed, this);
  manager_->destroy_cards();
}

void MixinAddTask::add_task(wxSizer* sizer, wxWindow* panel, const std::function<wxPanel*(wxWindow*)>& build_hint) {
  workspace = default_task_panel(panel, "workspace");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  sidebar = new SidebarTasks(workspace, *manager_);
  row->Add(sidebar, 0, wxEXPAND | wxTOP | wxBOTTOM, MARGIN);

  task_area = new wxScrolledWindow(workspace, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxHSCROLL | wxVSCROLL, "task_area");
  task_area->SetScrollRate(SCROLL_STEP, SCROLL_STEP);
  task_area->SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  auto* task_sizer = new wxBoxSizer(wxVERTICAL);
  task_area->SetSizer(task_sizer);
  row->Add(task_area, 1, wxEXPAND | wxALL, MARGIN);
  workspace->SetSizer(row);
  sizer->Add(workspace, 1, wxEXPAND);

  source_path.add_path_source(task_sizer, task_area);
  // The other window keeps the block for its default source map but never shows it.
  if (mark_ == "other") source_path.source_panel->Hide();

  // The hint is optional: an exception or a null result is logged, and the workspace goes on
  // without it.
  try {
    shortcuts_help_panel = build_hint ? build_hint(task_area) : nullptr;
    if (shortcuts_help_panel == nullptr) throw std::runtime_error("нет панели");
    shortcuts_help_panel->Hide();
    task_area->Bind(wxEVT_SIZE, &MixinAddTask::on_task_area_size, this);
  } catch (const std::exception& error) {
    VLOG_WARN(mixin_panel_tasks_logger(), "Подсказка горячих клавиш не создана: {}", error.what());
    shortcuts_help_panel = nullptr;
  }

  task_area->Bind(wxEVT_DESTROY, &MixinAddTask::on_task_area_destroyed, this);
  manager_->attach_area(task_area, task_sizer);
  refresh_shortcuts_help_hint();
}

void MixinAddTask::on_task_area_size(wxSizeEvent& event) {
  place_shortcuts_help();
  event.Skip();
}

void MixinAddTask::on_task_area_destroyed(wxWindowDestroyEvent& event) {
  // Destroy events propagate from child windows to their parents, so those of the area's children
  // can arrive here too and must not clear the pointers.
  if (event.GetEventObject() == task_area) {
    task_area = nullptr;
    shortcuts_help_panel = nullptr;
    manager_->forget_windows();
  }
  event.Skip();
}

wxWindow* MixinAddTask::source_border_panel() { return source_path.border_panel; }

void MixinAddTask::push_undo() {
  if (on_push_undo) on_push_undo();
}

void MixinAddTask::mark_dirty() {
  if (on_mark_dirty) on_mark_dirty();
}

void MixinAddTask::visibility_all_panel() {
  val_visibility = !val_visibility;
  manager_->update_visibility(val_visibility);
}

void MixinAddTask::refresh_shortcuts_help_hint() {
  if (shortcuts_help_panel == nullptr) return;
  const bool show = manager_->tasks.empty();
  // Showing comes before placing, because place_shortcuts_help returns at once for a hidden hint.
  shortcuts_help_panel->Show(show);
  if (show) place_shortcuts_help();
}

// Centres the hint in the client area below the source block. For an 800×600 area, a block 100
// high and a 300×200 hint, x is 250 and y is 100 + (500 - 200) / 2 = 250. The clamps to 0 keep an
// oversized hint from starting left of the area or over the block.
void MixinAddTask::place_shortcuts_help() {
  if (shortcuts_help_panel == nullptr || !shortcuts_help_panel->IsShown() || task_area == nullptr) return;
  const wxSize area = task_area->GetClientSize();
  const wxSize best = shortcuts_help_panel->GetBestSize();
  const int source_height = source_path.border_panel != nullptr ? source_path.border_panel->GetSize().y : 0;
  const int free_height = std::max(area.y - source_height, 0);
  shortcuts_help_panel->SetSize(best);
  shortcuts_help_panel->Move(std::max(floor_div(area.x - best.x, 2), 0),
                             source_height + std::max(floor_div(free_height - best.y, 2), 0));
}

}  // namespace velto::gui
