#pragma once
// The panel tasks that have run in one part of a run (one model in a model process, or the end of
// the run in the main process), found by panel display name by later steps and by the options.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "application/go_tasks/base_go_task.h"

namespace velto {

class ManagerGoTask {
 public:
  // Appends the task and indexes it under its name (a newer task of the same name takes the index,
  // with the warning "Обновление объекта задачи для панели [{name}]"); an outage panel's DataPanel is
  // recorded under its name too.
  void add(std::shared_ptr<BaseGoTask> task);

  // end_process() of every added model task, in the order of adding.
  void run_end_process();

  // The latest task of that display name, or null.
  BaseGoTask* get_go_obj(std::string_view name) const;
  // The latest task of each name, in the given order; names without a task are skipped.
  std::vector<BaseGoTask*> get_list_obj(const std::vector<std::string_view>& names) const;
  // Every task of that name in the order of adding.
  std::vector<BaseGoTask*> get_all_go_obj_by_name(std::string_view name) const;
  // Outage panel name to the DataPanel of its latest task, in the order the names were first added.
  std::vector<std::pair<std::string, DataPanel>> get_dict_disable() const;

  const std::vector<std::shared_ptr<BaseGoTask>>& tasks() const { return tasks_; }

  // "GoTask: [GoEditTXT, GoSaveRM]".
  std::string to_string() const;

 private:
  std::vector<std::shared_ptr<BaseGoTask>> tasks_;
  std::map<std::string, BaseGoTask*, std::less<>> by_name_;
  std::vector<std::pair<std::string, DataPanel>> disable_;
};

}  // namespace velto
