#pragma once
// A task run inside the current run, as a batch task runs its task files: the task's runner is made
// and run in the calling thread (a model module starts its own model processes and result folder).
// Afterwards the run paths are those of the enclosing run again, and the final messages of the nested
// run are added to its "Calc_Messages", so the enclosing run's result lists them all.

#include <string>
#include <string_view>

#include "application/task/task_all.h"

namespace velto {

// The nested run's end text. Its errors propagate; the run paths and the final messages are handed
// back to the enclosing run in any case.
std::string run_nested_task(std::string_view mark, TaskAll task);

}  // namespace velto
