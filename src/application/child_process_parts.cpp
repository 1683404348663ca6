#include "application/child_process_parts.h"

#include "infrastructure/table_DB/work_database_writer.h"

namespace velto {

void register_child_process_parts() {
  register_work_database();
  // The program's targets and hooks are added here as their parts land
  // (worker_targets::add, process_hooks::add_child_start, process_hooks::add_pool_start/end).
}

}  // namespace velto
