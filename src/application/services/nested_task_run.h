#pragma once
// The nested run of a task through the module registry (see go_tasks/tasks/nested_task_run.h).

#include <string>

#include "application/task/task_all.h"

namespace velto {

// The task's runner from ModuleRegistry, made and run in the calling thread; the run paths and the final
// messages are handed back to the enclosing run in any case.
std::string run_registered_nested_task(const std::string& mark, TaskAll task);

}  // namespace velto
