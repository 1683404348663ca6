/*
 * Collects the tasks of one part of a run and answers lookups by display name. The list tasks_
 * shares ownership of each added task, including those a newer one has replaced in the index,
 * which is why by_name_ and the returned lists can hold raw pointers as long as the manager lives.
 */
#include "application/go_tasks/manager_go_task.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/enum/enum.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace {

const auto& manager_go_task_logger() {
  static const auto instance = log::get("velto.application.go_tasks.manager");
  return instance;
}

}  // namespace

void ManagerGoTask::add(std::shared_ptr<BaseGoTask> task) {
  if (!task) return;
  const std::string name(task->name());
  if (by_name_.contains(name)) VLOG_WARN(manager_go_task_logger(), "Обновление объекта задачи для панели [{}]", name);
  by_name_[name] = task.get();
  if (enum_find_value<NamePanelDisableCalc>(name)) {
    auto known = std::find_if(disable_.begin(), disable_.end(), [&](const auto& entry) { return entry.first == name; });
    // Only the panel is replaced, so adding COMB, XL and COMB again gives COMB, XL with the panel
    // of the second COMB.
    if (known != disable_.end()) known->second = task->data_panel();
    else disable_.emplace_back(name, task->data_panel());
  }
  // Moved last because the steps above still read the task.
  tasks_.push_back(std::move(task));
}

// An error from one task leaves the loop, so the tasks after it get no end_process. Tasks that are
// not CommonGoTask have no such step and are passed over.
void ManagerGoTask::run_end_process() {
  for (const auto& task : tasks_)
    if (auto* model_task = dynamic_cast<CommonGoTask*>(task.get())) model_task->end_process();
}

BaseGoTask* ManagerGoTask::get_go_obj(std::string_view name) const {
  const auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : found->second;
}

std::vector<BaseGoTask*> ManagerGoTask::get_list_obj(const std::vector<std::string_view>& names) const {
  std::vector<BaseGoTask*> result;
  // A name given twice puts the same task in the result twice.
  for (const std::string_view name : names)
    if (BaseGoTask* task = get_go_obj(name)) result.push_back(task);
  return result;
}

std::vector<BaseGoTask*> ManagerGoTask::get_all_go_obj_by_name(std::string_view name) const {
  std::vector<BaseGoTask*> result;
  for (const auto& task : tasks_)
    if (task->name() == name) result.push_back(task.get());
  return result;
}

std::vector<std::pair<std::string, DataPanel>> ManagerGoTask::get_dict_disable() const { return disable_; }

std::string ManagerGoTask::to_string() const {
  std::vector<std::string> names;
  names.reserve(tasks_.size());
  for (const auto& task : tasks_) names.emplace_back(task->class_name());
  return fmt::format("GoTask: [{}]", text::join(names, ", "));
}

}  // namespace velto
