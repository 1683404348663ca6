#include "infrastructure/ui/dialogs_port.h"

#include <atomic>

namespace velto::dialogs {
namespace {
std::shared_ptr<IDialogs>& slot() {
  static std::shared_ptr<IDialogs> instance;
  return instance;
}
}  // namespace

void install(std::shared_ptr<IDialogs> dialogs) { std::atomic_store(&slot(), std::move(dialogs)); }

std::shared_ptr<IDialogs> installed() { return std::atomic_load(&slot()); }

}  // namespace velto::dialogs
