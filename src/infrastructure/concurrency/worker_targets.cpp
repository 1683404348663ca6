/*
 * Keeps one process-wide table from target name to function, which add fills and find reads under
 * the same mutex.
 */
#include "infrastructure/concurrency/worker_targets.h"

#include <mutex>

namespace velto::worker_targets {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<WorkerTarget>> targets;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

void add(const std::string& name, WorkerTarget target) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  // A pointer returned by find outlives the lock and stays valid while other names are added, but
  // adding the same name again destroys the function it points to.
  reg.targets[name] = std::make_unique<WorkerTarget>(std::move(target));
}

const WorkerTarget* find(const std::string& name) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  const auto found = reg.targets.find(name);
  return found == reg.targets.end() ? nullptr : found->second.get();
}

}  // namespace velto::worker_targets
