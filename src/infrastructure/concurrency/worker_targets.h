#pragma once
// The functions a child process of the pool can run, by name. The program and the test
// executables register theirs explicitly at start (see worker_mode.h), so that registration does
// not depend on static initialisers surviving static linking.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/concurrency/process_lock.h"
#include "core/value/value.h"
#include "infrastructure/concurrency/exchange.h"

namespace velto {

// The named arguments given to the pool, handed to every child's target unchanged.
using NamedArgs = std::map<std::string, Value>;

// The per-model function run in a child: the model file's path, the run's exchange and results,
// the run's inter-process lock and the pool's named arguments. Its failure (an exception) becomes
// the child's failure report.
using WorkerTarget = std::function<void(const std::string& path_rm, IExchange& exchange, IResults& results,
                                        const std::shared_ptr<InterProcessLock>& lock, const NamedArgs& named_args)>;

namespace worker_targets {
// Registers (or replaces) a target.
void add(const std::string& name, WorkerTarget target);
// The target of that name, or null.
const WorkerTarget* find(const std::string& name);
}  // namespace worker_targets

}  // namespace velto
