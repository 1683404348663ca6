/*
 * Holds one process-wide flag that the constructor swaps to true atomically, so of several
 * simultaneous guards just one acquires it.
 */
#include "application/services/run_guard.h"

#include <atomic>

namespace velto {
namespace {
std::atomic<bool>& run_slot() {
  static std::atomic<bool> taken{false};
  return taken;
}
}  // namespace

RunGuard::RunGuard() : acquired_(!run_slot().exchange(true)) {}

RunGuard::~RunGuard() {
  // A refused guard must leave the flag alone, or it would free the slot while the first run is
  // still going.
  if (acquired_) run_slot().store(false);
}

bool RunGuard::active() { return run_slot().load(); }

}  // namespace velto
