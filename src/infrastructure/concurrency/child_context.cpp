/*
 * Holds one optional context for the whole process; an empty slot is what marks the main process.
 */
#include "infrastructure/concurrency/child_context.h"

#include <optional>

namespace velto {
namespace {
std::optional<ChildContext>& context_slot() {
  static std::optional<ChildContext> context;
  return context;
}
}  // namespace

// The pointer leads into the slot itself, so a later set_current_child changes what it shows.
const ChildContext* current_child() { return context_slot() ? &*context_slot() : nullptr; }

std::string current_process_name() { return context_slot() ? context_slot()->process_name : std::string("MainProcess"); }

void detail::set_current_child(ChildContext context) { context_slot() = std::move(context); }

}  // namespace velto
