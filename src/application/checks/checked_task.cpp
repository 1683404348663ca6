/*
 * Flattens a task into plain panel records and answers questions about the enabled ones, so that
 * the checks need no access to the task object.
 */
#include "application/checks/checked_task.h"

#include <algorithm>

#include "application/task/task_all.h"
#include "core/fs/yaml_switch.h"

namespace velto {

// Values that are not a mapping are treated like a missing key, which yields the caller's default.
bool CheckedPanel::flag(std::string_view key, bool absent) const {
  return yaml::switch_on(values.is_mapping() ? values.find(key) : nullptr, absent);
}

// The pointers refer to elements of panels, so they hold only while this task lives and its panel
// list is unchanged.
std::vector<const CheckedPanel*> CheckedTask::enabled() const {
  std::vector<const CheckedPanel*> out;
  for (const auto& panel : panels)
    if (!panel.disabled) out.push_back(&panel);
  return out;
}

std::size_t CheckedTask::count_enabled(std::string_view type) const {
  return static_cast<std::size_t>(std::count_if(panels.begin(), panels.end(),
                                                [&](const CheckedPanel& p) { return !p.disabled && p.type == type; }));
}

CheckedTask CheckedTask::from_task(const TaskAll& task) {
  CheckedTask checked;
  checked.mark = task.name_module;
  checked.source = task.source;
  for (const DataPanel& panel : task.gen_panels(false)) {
    std::string type;
    try {
      type = panel.get_type_panel();
    } catch (const std::exception&) {
      // Falling back to the full key keeps a badly named panel in the list, so the task does not
      // look empty to the checks.
      type = panel.name();  // a key without a number: no check knows it
    }
    checked.panels.push_back({std::move(type), panel.disable(), panel.values()});
  }
  return checked;
}

}  // namespace velto
