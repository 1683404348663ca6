#pragma once
// A panel task class as the registries hold it: its display name, its class name, its kind and how
// to make an object of it.

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "application/go_tasks/base_go_task.h"

namespace velto {

// Model tasks derive from CommonGoTask, tasks of the `other` module from GoBaseNotModel.
enum class GoTaskKind { model, not_model };

struct GoTaskClass {
  std::string_view name;        // the panel display name
  std::string_view class_name;  // "GoSaveRM"
  GoTaskKind kind = GoTaskKind::model;
  std::function<std::unique_ptr<BaseGoTask>(BasePanelKwargs)> make;

  std::unique_ptr<BaseGoTask> create(BasePanelKwargs kwargs) const { return make(std::move(kwargs)); }
  // Objects of model classes as CommonGoTask, of the others as GoBaseNotModel.
  std::unique_ptr<CommonGoTask> create_model_task(BasePanelKwargs kwargs) const;
  std::unique_ptr<GoBaseNotModel> create_not_model_task(BasePanelKwargs kwargs) const;
};

// The class record of a task class with static NAME and CLASS_NAME.
template <class Task>
GoTaskClass go_task_class() {
  static_assert(std::is_base_of_v<CommonGoTask, Task> || std::is_base_of_v<GoBaseNotModel, Task>);
  return GoTaskClass{Task::NAME, Task::CLASS_NAME,
                     std::is_base_of_v<CommonGoTask, Task> ? GoTaskKind::model : GoTaskKind::not_model,
                     [](BasePanelKwargs kwargs) -> std::unique_ptr<BaseGoTask> {
                       return std::make_unique<Task>(std::move(kwargs));
                     }};
}

}  // namespace velto
