#pragma once
// How a batch task runs a task of a module inside the current run, as it runs its task files: the
// task's runner is made and run in the calling thread (a model module starts its own model processes
// and result folder). Afterwards the run paths are those of the enclosing run again, and the final
// messages of the nested run are added to its "Calc_Messages", so the enclosing run's result lists
// them all. The runners sit above the panel tasks, so the module registry installs the way to run one.

#include <functional>
#include <string>

#include "application/task/task_all.h"

namespace velto {

// Answers the nested run's end text; its errors propagate.
using NestedTaskRun = std::function<std::string(const std::string& mark, TaskAll task)>;

namespace nested_task_run {
// Installs the way to run a nested task (an empty function removes it).
void install(NestedTaskRun run);
}  // namespace nested_task_run

// Runs the task through the installed way; RuntimeError when none is installed.
std::string run_nested_task(const std::string& mark, TaskAll task);

}  // namespace velto
