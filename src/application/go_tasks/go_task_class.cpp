/*
 * Builds a panel task through its record's factory and returns it as the type a runner works with,
 * or throws TypeError when the object is of the other kind.
 */
#include "application/go_tasks/go_task_class.h"

#include <fmt/format.h>

#include "core/error/error.h"

namespace velto {
namespace {

template <class Wanted>
std::unique_ptr<Wanted> as_kind(std::unique_ptr<BaseGoTask> task, const GoTaskClass& cls, std::string_view kind) {
  auto* wanted = dynamic_cast<Wanted*>(task.get());
  if (!wanted) throw TypeError(fmt::format("Задача {} панели {} не является задачей {}", cls.class_name, cls.name, kind));
  // Ownership is given up only after the cast succeeded; on the throw above, the unique_ptr still
  // owns the task and deletes it.
  task.release();
  return std::unique_ptr<Wanted>(wanted);
}

}  // namespace

std::unique_ptr<CommonGoTask> GoTaskClass::create_model_task(BasePanelKwargs kwargs) const {
  return as_kind<CommonGoTask>(create(std::move(kwargs)), *this, "CommonGoTask");
}

std::unique_ptr<GoBaseNotModel> GoTaskClass::create_not_model_task(BasePanelKwargs kwargs) const {
  return as_kind<GoBaseNotModel>(create(std::move(kwargs)), *this, "GoBaseNotModel");
}

}  // namespace velto
