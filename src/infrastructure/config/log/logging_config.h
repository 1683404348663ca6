#pragma once
// The logging settings record: layouts, levels and files of the logs. Built from the environment:
// variables with the prefix LOG_ (any case), "__" naming a field of a nested record
// (LOG_FORMAT__MAIN sets format.main, LOG_LEVEL__FILE=DEBUG the file level, LOG_ENABLED=false).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "infrastructure/config/log/log_level.h"
#include "infrastructure/config/velto_settings.h"

namespace velto {

// Record layouts: "%(name)s" fields as log_layout.h reads them.
struct LogFormat {
  std::string datefmt = "%Y-%m-%d %H:%M:%S";
  std::string time_prefix = "[%(asctime)s]";
  std::string short_ = "[%(module)s:%(lineno)d] %(levelname)s - %(message)s";
  std::string main = "[%(asctime)s] [%(module)s:%(lineno)d] %(levelname)s - %(message)s";
  std::string process = "[%(asctime)s] [%(processName)s] [%(module)s:%(lineno)d] %(levelname)s %(message)s";
  std::string thread = "[%(asctime)s] [%(threadName)s] [%(module)s:%(lineno)d] %(levelname)s - %(message)s";
  std::string console = "[%(asctime)s] [%(module)s:%(lineno)d] %(levelname)s %(message)s";

  static void fields(auto& self, auto&& field) {
    field("datefmt", self.datefmt);
    field("time_prefix", self.time_prefix);
    field("short", self.short_);
    field("main", self.main);
    field("process", self.process);
    field("thread", self.thread);
    field("console", self.console);
  }

  // time_prefix, then "[%(processName)s]" and "[%(threadName)s]" when asked, then module and line,
  // level, "-" and the message, joined by blanks.
  std::string build_custom(bool include_process = false, bool include_thread = false) const;
};

struct LogLevel {
  LogLevelCode console = LogLevelCode::INFO;
  LogLevelCode file = LogLevelCode::INFO;
  LogLevelCode root = LogLevelCode::DEBUG;

  static void fields(auto& self, auto&& field) {
    field("console", self.console);
    field("file", self.file);
    field("root", self.root);
  }
};

struct LogFiles {
  std::string main_name = "main.log";
  std::string process_name = "process.log";
  std::string error_name = "error.log";
  std::string dir_name = "logs";
  std::string file_mode = "w";  // "w": files start empty when opened; "a": appended to
  std::string encoding = "utf-8";
  std::int64_t max_bytes = 10485760;  // the rotating main log rolls over at this size
  std::int64_t backup_count = 5;

  static void fields(auto& self, auto&& field) {
    field("main_name", self.main_name);
    field("process_name", self.process_name);
    field("error_name", self.error_name);
    field("dir_name", self.dir_name);
    field("file_mode", self.file_mode);
    field("encoding", self.encoding);
    field("max_bytes", self.max_bytes);
    field("backup_count", self.backup_count);
  }
  // ValueError for a file mode other than "w" and "a".
  void validate() const;
};

struct LoggingConfig {
  LogFormat format;
  LogLevel level;
  LogFiles files;
  bool enabled = true;    // false: the basic set-up installs nothing
  bool propagate = true;  // kept, not used
  std::optional<std::filesystem::path> base_path;  // folder of the logs folder; unset: the base folder

  // The record from these environment variables; other variables are ignored. A bad value (a level
  // that is not one of the six, a boolean that is none) is a ValueError.
  static LoggingConfig from_environment(const EnvironmentVariables& environment);

  // base_path (else the base folder of CONFIG) joined with files.dir_name.
  std::filesystem::path logs_dir() const;
  std::filesystem::path get_log_file_path(std::string_view name) const;
  // Creates the logs folder with its parents when missing and returns it.
  std::filesystem::path ensure_logs_dir() const;
  void set_base_path(const std::filesystem::path& path) { base_path = path; }
  // Whether the logs folder is known: base_path is set or the process configuration has a base folder.
  bool has_logs_dir() const;
};

// The record of this process, built from its environment on first use.
LoggingConfig& get_logging_config();

}  // namespace velto
