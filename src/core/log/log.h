#pragma once
// Named loggers under the root "velto" (one per module: "velto.core.fs.file"). Every logger
// writes to the process-wide sinks that the logging set-up installs; before that set-up they
// write to standard error. Use the VLOG_* macros so records carry the file and line.
//
// A logger may be routed to sinks of its own for a while (the pool machinery's process.log, the AI
// proxy's own file): its records then reach only those sinks, not the process-wide ones.

#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <vector>

namespace velto::log {

// The logger of that name, created on first use with the current sinks and levels.
std::shared_ptr<spdlog::logger> get(const std::string& name);

// Replaces the sinks (and the logger level) of every existing and future logger.
void install_sinks(std::vector<spdlog::sink_ptr> sinks, spdlog::level::level_enum logger_level);

// The sinks currently installed.
std::vector<spdlog::sink_ptr> current_sinks();

// The level every logger has (the root level), and setting it without touching the sinks.
spdlog::level::level_enum root_level();
void set_root_level(spdlog::level::level_enum level);

// Routes the logger of that name to `sinks` alone, until clear_own_sinks.
void route_to_own_sinks(const std::string& name, std::vector<spdlog::sink_ptr> sinks);
// Sends the logger's records to the process-wide sinks again.
void clear_own_sinks(const std::string& name);

// Flushes every logger.
void flush_all();

}  // namespace velto::log

#define VLOG_TRACE(logger, ...) SPDLOG_LOGGER_TRACE(logger, __VA_ARGS__)
#define VLOG_DEBUG(logger, ...) SPDLOG_LOGGER_DEBUG(logger, __VA_ARGS__)
#define VLOG_INFO(logger, ...) SPDLOG_LOGGER_INFO(logger, __VA_ARGS__)
#define VLOG_WARN(logger, ...) SPDLOG_LOGGER_WARN(logger, __VA_ARGS__)
#define VLOG_ERROR(logger, ...) SPDLOG_LOGGER_ERROR(logger, __VA_ARGS__)
#define VLOG_CRITICAL(logger, ...) SPDLOG_LOGGER_CRITICAL(logger, __VA_ARGS__)
