#include "application/child_process_parts.h"

#include "infrastructure/config/child_run_settings.h"
#include "infrastructure/config/log/logging_in_app.h"
#include "infrastructure/table_DB/work_database_writer.h"

namespace velto {

void register_child_process_parts() {
  // The child's own log file first, so that applying the task's settings is logged there.
  register_logging_hooks();
  register_child_settings_hook();
  register_work_database();
  // The runners' per-model functions are added here as they land (worker_targets::add).
}

}  // namespace velto
