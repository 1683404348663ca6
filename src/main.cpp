// Entry point: start-up only.
#include <exception>

#include "application/child_process_parts.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/worker_mode.h"
#include "infrastructure/config/process_config.h"

int main(int argc, char** argv) {
  auto logger = velto::log::get("velto.main");
  // Every process, pool children included, builds its configuration before anything else runs.
  try {
    velto::build_process_config();
  } catch (const std::exception& e) {
    VLOG_CRITICAL(logger, "{}", velto::to_user_message(e));
    return 1;
  }
  // A pool child never returns from here.
  velto::run_worker_if_requested(argc, argv, {velto::register_child_process_parts});
  VLOG_INFO(logger, "Базовая папка: {}", velto::text::path_text(velto::CONFIG.base_dir));
  VLOG_INFO(logger, "{} {}", velto::APP.name, velto::APP.version_full());
  return 0;
}
