#pragma once

namespace velto {

// Registers what every process of the program needs to run pool children: the worker targets
// (the runners' per-model function) and the child-start and pool hooks (child log files, the
// task's settings and run paths in each child, the pool-machinery log). Passed to
// run_worker_if_requested by main().
void register_child_process_parts();

}  // namespace velto
