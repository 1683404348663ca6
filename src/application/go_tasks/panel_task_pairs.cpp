/*
 * Joins GUI panel classes with task classes by display name and refuses the whole set at the first
 * fault. Building runs in two passes, first finding the tasks and then validating the pairs, so a
 * named panel without a task is reported before a panel without a name, whatever their order.
 */
#include "application/go_tasks/panel_task_pairs.h"

#include <fmt/format.h>

#include "core/error/error.h"

namespace velto {

void PanelTaskPair::validate() const {
  // The first two checks make it possible to dereference the name and the task in the comparison
  // below.
  if (!panel_class.name) throw RuntimeError(fmt::format("Панель {} не имеет атрибута name", panel_class.class_name));
  const std::string_view task_name = task_class ? task_class->class_name : std::string_view("None");
  if (!task_class || task_class->name.empty()) throw RuntimeError(fmt::format("Задача {} не имеет атрибута name", task_name));
  if (*panel_class.name != task_class->name)
    throw RuntimeError(fmt::format("Несовпадение name у панели и задачи: {}.name='{}' != {}.name='{}'",
                                   panel_class.class_name, *panel_class.name, task_class->class_name,
                                   task_class->name));
}

PanelTaskPairs PanelTaskPairs::build(const std::vector<PanelClass>& panels) {
  PanelTaskPairs result;
  for (const PanelClass& panel : panels) {
    // A panel without a name keeps a null task here and is refused by validate() in the second
    // pass.
    PanelTaskPair pair{panel, nullptr};
    if (panel.name) {
      // The pointer leads into the registry's own list, so tasks have to be registered before the
      // pairs are built.
      pair.task_class = GO_TASKS.find(*panel.name);
      if (!pair.task_class) throw RuntimeError(fmt::format("Задача для панели {} не найдена в GO_TASKS", *panel.name));
    }
    result.pairs_.push_back(pair);
  }
  for (const PanelTaskPair& pair : result.pairs_) pair.validate();
  return result;
}

std::vector<PanelClass> PanelTaskPairs::all_panels() const {
  std::vector<PanelClass> panels;
  panels.reserve(pairs_.size());
  for (const PanelTaskPair& pair : pairs_) panels.push_back(pair.panel_class);
  return panels;
}

const GoTaskClass* PanelTaskPairs::get_task_for_panel(std::string_view panel_class_name) const {
  for (const PanelTaskPair& pair : pairs_)
    if (pair.panel_class.class_name == panel_class_name) return pair.task_class;
  return nullptr;
}

const PanelClass* PanelTaskPairs::get_panel_for_task(std::string_view task_class_name) const {
  // The returned pointer belongs to this object and is valid only while it lives.
  for (const PanelTaskPair& pair : pairs_)
    if (pair.task_class && pair.task_class->class_name == task_class_name) return &pair.panel_class;
  return nullptr;
}

}  // namespace velto
