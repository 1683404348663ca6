/*
 * Keeps the installed lock in one function-local slot, read and replaced by atomic shared_ptr
 * operations, so threads may do both at once.
 */
#include "core/concurrency/process_lock.h"

#include <atomic>

namespace velto {
namespace {
std::shared_ptr<InterProcessLock>& slot() {
  static std::shared_ptr<InterProcessLock> lock;
  return lock;
}
}  // namespace

void ProcessLock::install(std::shared_ptr<InterProcessLock> lock) { std::atomic_store(&slot(), std::move(lock)); }

std::shared_ptr<InterProcessLock> ProcessLock::current() { return std::atomic_load(&slot()); }

}  // namespace velto
