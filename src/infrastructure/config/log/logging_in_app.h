#pragma once
// Logging of the program's processes: the start-up set-up of the GUI process and the hooks that give
// each pool child its own log file and the pool machinery its process.log.

#include <memory>

#include "infrastructure/config/log/logging_setup.h"

namespace velto {

// Start-up of the GUI process, after the crash hooks: the logs folder of the base folder is emptied,
// then main.log (with thread names) and error.log are opened empty. Levels and file names are the
// program's own (LogSettings); layout and "enabled" overrides of the environment stay.
std::shared_ptr<LoggingManager> configure_logging();

// Registers, for the pool: in each child, its own "process_" + name + ".log" (when the child knows its
// logs folder); around a pool run in a process whose logging is set up, process.log.
void register_logging_hooks();

}  // namespace velto
