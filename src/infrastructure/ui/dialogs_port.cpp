/*
 * Holds the process's one dialogs pointer and accesses it atomically, so one thread can install
 * dialogs while others fetch them.
 */
#include "infrastructure/ui/dialogs_port.h"

#include <atomic>

namespace velto::dialogs {
namespace {
std::shared_ptr<IDialogs>& dialogs_slot() {
  static std::shared_ptr<IDialogs> instance;
  return instance;
}
}  // namespace

void install(std::shared_ptr<IDialogs> dialogs) { std::atomic_store(&dialogs_slot(), std::move(dialogs)); }

std::shared_ptr<IDialogs> installed() { return std::atomic_load(&dialogs_slot()); }

}  // namespace velto::dialogs
