#include "infrastructure/concurrency/child_context.h"

#include <optional>

namespace velto {
namespace {
std::optional<ChildContext>& slot() {
  static std::optional<ChildContext> context;
  return context;
}
}  // namespace

const ChildContext* current_child() { return slot() ? &*slot() : nullptr; }

std::string current_process_name() { return slot() ? slot()->process_name : std::string("MainProcess"); }

void detail::set_current_child(ChildContext context) { slot() = std::move(context); }

}  // namespace velto
