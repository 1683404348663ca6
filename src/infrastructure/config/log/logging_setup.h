#pragma once
// The outputs of the logs in each situation: the GUI process (main.log with thread names, error.log),
// the pool machinery while children run (process.log), a child process (its own
// "process_" + name + ".log" without time stamps), and files of their own such as ai_proxy.log. One
// manager per process (get_logging_manager); its outputs go through core/log's install_sinks.

#include <spdlog/logger.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infrastructure/config/log/logging_config.h"

namespace velto {

class LoggingManager {
 public:
  explicit LoggingManager(LoggingConfig config = get_logging_config());

  const LoggingConfig& config() const { return config_; }
  // Whether this manager has installed the process's outputs.
  bool configured() const { return configured_; }

  // Console (layout "thread", level console) and main.log (layout "thread", level file), then the
  // additional outputs; replaces the root's outputs unless `clear_existing` is false; root level
  // root. Nothing when logging is disabled. Prints the number of outputs added.
  void configure_basic(bool log_to_file = true, bool log_to_console = true,
                       std::vector<spdlog::sink_ptr> additional_handlers = {}, bool clear_existing = true);
  // As configure_basic, with the console in layout "console" and main.log appended to, rolling over
  // at files.max_bytes (layout "main"). Prints nothing.
  void configure_with_rotation(bool log_to_console = true, std::vector<spdlog::sink_ptr> additional_handlers = {});
  // error.log (layout "main", level ERROR) added to the root's outputs.
  spdlog::sink_ptr add_error_file_handler();

  // In the main process, around a pool run: the machinery's records go to the console (layout
  // "process") and process.log (layout "console") only.
  void configure_multiprocessing();
  void stop_multiprocessing();
  bool multiprocessing_active() const { return machinery_active_; }

  // In a child: "process_{process_name}.log" (layout "short", level LEVEL_FILE) and the console
  // (layout "process", level LEVEL_CONSOLE) become the root's outputs. Answers the file output.
  spdlog::sink_ptr configure_process_logging(const std::string& process_name, bool log_to_console = true,
                                             bool clear_existing = true);

  // A file of its own in the logs folder, appended to, each line "[time] message"; the logger's
  // records reach nothing else. Answers the logger.
  std::shared_ptr<spdlog::logger> open_own_log(const std::string& logger_name, std::string_view file_name);

  // Empties the logs folder: open log files are cut to length 0, everything else is deleted (a
  // failure is logged and the rest still go); with `keep_dirs` false the folder itself goes too.
  void clear_log_files(bool keep_dirs = true);
  // Copies the logs folder into "logs" of the run's data folder (PATHS_WORK), merging.
  void copy_all_log() const;

 private:
  LoggingConfig config_;
  bool configured_ = false;
  bool machinery_active_ = false;
};

// A scope during which the named logger (the root level when none is named) has `level`.
class TemporaryLevel {
 public:
  TemporaryLevel(LogLevelCode level, std::optional<std::string> logger_name = std::nullopt);
  ~TemporaryLevel();
  TemporaryLevel(const TemporaryLevel&) = delete;
  TemporaryLevel& operator=(const TemporaryLevel&) = delete;

 private:
  std::optional<std::string> logger_name_;
  spdlog::level::level_enum previous_;
};

// The manager of this process, made with get_logging_config() on first use.
std::shared_ptr<LoggingManager> get_logging_manager();
void register_logging_manager(std::shared_ptr<LoggingManager> manager);

// "basic" (configure_basic), "rotating" (configure_with_rotation) or "multiprocessing"
// (configure_multiprocessing) on the process's manager; ValueError "Режим «Неизвестно»: {mode}" else.
std::shared_ptr<LoggingManager> setup_logging(std::string_view mode = "basic", bool log_to_file = true,
                                              bool log_to_console = true);

}  // namespace velto
