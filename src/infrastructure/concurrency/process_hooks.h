#pragma once
// Places where other parts of the program join the pool without the pool knowing them.
// Hooks are added at start by the registration functions given to run_worker_if_requested, so
// that they exist in the main process and in every child alike.
//  - child start: in each child, after the configuration is rebuilt and before its target runs;
//    the logging set-up opens the child's own log file here ("process_" + name + ".log") and the
//    settings apply the task's settings and run paths from the context's payload.
//  - pool start / pool end: around one pool run in the main process; the logging set-up opens and
//    closes the pool-machinery log here. The end hooks run whatever happened.

#include <functional>

#include "infrastructure/concurrency/child_context.h"

namespace velto::process_hooks {

using ChildStartHook = std::function<void(const ChildContext&)>;
using PoolHook = std::function<void()>;

void add_child_start(ChildStartHook hook);
void add_pool_start(PoolHook hook);
void add_pool_end(PoolHook hook);

// Run the hooks in the order they were added.
void run_child_start(const ChildContext& context);
void run_pool_start();
void run_pool_end();

}  // namespace velto::process_hooks
