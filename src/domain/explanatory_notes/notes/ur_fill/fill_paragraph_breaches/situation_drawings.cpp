/*
 * Keeps one process-wide callback behind a mutex, so it can be installed and read from different
 * threads.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/situation_drawings.h"

#include <mutex>

namespace velto::notes {
namespace {

std::mutex& guard() {
  static std::mutex instance;
  return instance;
}
EnsureSituationDrawings& slot() {
  static EnsureSituationDrawings instance;
  return instance;
}

}  // namespace

void install_situation_drawings(EnsureSituationDrawings ensure) {
  std::lock_guard lock(guard());
  slot() = std::move(ensure);
}

// Returns a copy, so the caller runs the maker after the lock is released.
EnsureSituationDrawings installed_situation_drawings() {
  std::lock_guard lock(guard());
  return slot();
}

}  // namespace velto::notes
