#pragma once
// Who this process is within a pool run. Set once in a child before its target runs; the main
// process has none.

#include <filesystem>
#include <string>

namespace velto {

struct ChildContext {
  std::string process_name;           // "3_Режим зима.rg2"
  std::string path_rm;                // the model file of this child
  std::filesystem::path run_folder;   // the run's folder (holds the lock file)
  std::string payload;                // what the caller of the pool gave for its children (task, settings, paths)
};

// The context of this child, or null in the main process.
const ChildContext* current_child();
// The child's process name; "MainProcess" outside a child.
std::string current_process_name();

namespace detail {
void set_current_child(ChildContext context);
}  // namespace detail

}  // namespace velto
