/*
 * Sets up logging for the GUI process and hooks the pool's children and runs into it.
 * configure_logging registers its manager, which the hooks then look up each time they run.
 */
#include "infrastructure/config/log/logging_in_app.h"

#include "infrastructure/concurrency/process_hooks.h"
#include "infrastructure/config/log/log_settings.h"
#include "infrastructure/config/process_config.h"

namespace velto {

std::shared_ptr<LoggingManager> configure_logging() {
  // A copy, so the shared record keeps its values from the environment.
  LoggingConfig config = get_logging_config();
  config.set_base_path(PATHS.base_dir());
  config.level = LogLevel{LogSettings::LEVEL_CONSOLE(), LogSettings::LEVEL_FILE(), LogLevelCode::DEBUG};
  config.files = LogFiles{};
  auto manager = std::make_shared<LoggingManager>(std::move(config));
  register_logging_manager(manager);
  // Has to come before the files are opened, so that leftovers are removed while this manager
  // holds none of them.
  manager->clear_log_files();
  manager->configure_basic(true, true);
  manager->add_error_file_handler();
  return manager;
}

void register_logging_hooks() {
  process_hooks::add_child_start([](const ChildContext& context) {
    const auto manager = get_logging_manager();
    if (manager->config().has_logs_dir()) manager->configure_process_logging(context.process_name);
  });
  process_hooks::add_pool_start([] {
    // Without this test a pool run would open process.log in a process whose logging was not set
    // up.
    const auto manager = get_logging_manager();
    if (manager->configured()) manager->configure_multiprocessing();
  });
  process_hooks::add_pool_end([] { get_logging_manager()->stop_multiprocessing(); });
}

}  // namespace velto
