/*
 * Keeps one process-wide function for the database path and calls it anew on each request, so no
 * path is cached here.
 */
#include "infrastructure/table_DB/work_database_path.h"

#include <mutex>

namespace velto::work_database {
namespace {

struct Source {
  std::mutex guard;
  std::function<std::filesystem::path()> function;
};

Source& source() {
  static Source instance;
  return instance;
}

}  // namespace

std::filesystem::path path_db() {
  std::function<std::filesystem::path()> function;
  {
    // Only the copy is made under the lock, so a source may itself call set_path_source without
    // deadlock.
    std::lock_guard lock(source().guard);
    function = source().function;
  }
  return function ? function() : std::filesystem::current_path();
}

void set_path_source(std::function<std::filesystem::path()> function) {
  std::lock_guard lock(source().guard);
  source().function = std::move(function);
}

}  // namespace velto::work_database
