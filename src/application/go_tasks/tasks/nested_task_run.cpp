/*
 * Keeps one process-wide function for running nested tasks and forwards each task to it.
 */
#include "application/go_tasks/tasks/nested_task_run.h"

#include <mutex>

#include "core/error/error.h"

namespace velto {
namespace {

std::mutex guard;
NestedTaskRun installed;

}  // namespace

namespace nested_task_run {

void install(NestedTaskRun run) {
  const std::lock_guard lock(guard);
  installed = std::move(run);
}

}  // namespace nested_task_run

std::string run_nested_task(const std::string& mark, TaskAll task) {
  NestedTaskRun run;
  {
    // The function is copied under the lock and called after its release, so a nested task may
    // start another without deadlock.
    const std::lock_guard lock(guard);
    run = installed;
  }
  if (!run) throw RuntimeError("Выполнение вложенных заданий недоступно: модули не зарегистрированы");
  return run(mark, std::move(task));
}

}  // namespace velto
