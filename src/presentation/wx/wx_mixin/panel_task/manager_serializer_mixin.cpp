/*
 * Turns the cards of a window into the panels of a task and builds cards again from such panels.
 * Saving walks the manager's list in order; loading clears that list, finds each panel among the
 * types offered for the window's mark, and shows the new cards with one update_view at the end.
 */
#include "presentation/wx/wx_mixin/panel_task/manager_serializer_mixin.h"

#include <algorithm>
#include <memory>

#include "application/task/data_panel.h"
#include "application/task/task_all.h"
#include "application/task/task_panels.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& manager_serializer_mixin_logger() {
  static const auto instance = log::get("velto.presentation.wx.manager_panels");
  return instance;
}

}  // namespace

// The cast is valid because ManagerPanels derives from this mixin; an object of another class must
// not use it.
ManagerPanels& ManagerSerializerMixin::manager() { return static_cast<ManagerPanels&>(*this); }

TaskPanels ManagerSerializerMixin::get_dict_tasks() {
  ManagerPanels& self = manager();
  // The fields are read into the cards first, since the loop below copies `value` and would
  // otherwise miss unsaved input.
  self.save_values();
  TaskPanels panels;
  for (std::size_t i = 0; i < self.tasks.size(); ++i) {
    const PanelTask& card = *self.tasks[i];
    panels.add(DataPanel::get_key(static_cast<int>(i), card.display_name()), card.value);
  }
  return panels;
}

void ManagerSerializerMixin::set_dict_tasks(const TaskAll& task) { set_dict_tasks(task.panels); }

void ManagerSerializerMixin::set_dict_tasks(const TaskPanels& panels) {
  ManagerPanels& self = manager();
  self.edits().rebuild([&] {
    self.clear_panel();
    // With no panels the window stays cleared.
    if (panels.empty()) return;
    const NamedPanels offered = self.panels_provider().get_panels_for_mark(self.host().mark());
    for (const TaskPanels::Entry& entry : panels.entries()) {
      std::string panel_name;
      try {
        panel_name = DataPanel(entry.key, entry.values).get_type_panel();
      } catch (const ValueError&) {
        // A key that DataPanel rejects is tried whole as a panel name, so a key equal to an
        // offered name still finds its card.
        panel_name = entry.key;
      }
      const auto found = std::find_if(offered.begin(), offered.end(),
                                      [&](const auto& named) { return named.first == panel_name; });
      if (found == offered.end()) {
        const std::string text = "Название панели [" + panel_name +
                                 "] в файле не распознано или не доступно для текущего модуля. Будет пропущено.";
        Dialogs::dialog_ok(LOAD_ERROR_CAPTION, text);
        VLOG_WARN(manager_serializer_mixin_logger(), "{}", text);
        continue;
      }
      std::unique_ptr<PanelTask> card = found->second->make(&self.host());
      // An entry without values passes an empty mapping, so each new card goes through the same
      // loading step.
      card->apply_stored_values(entry.values ? *entry.values : yaml::Node::mapping());
      self.tasks.push_back(std::move(card));
    }
    self.update_view();
  });
}

}  // namespace velto::gui
