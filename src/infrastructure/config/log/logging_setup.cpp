/*
 * Builds console and file sinks, gives them layouts and levels, and installs them on the root or
 * on single loggers. Each configure method makes sure the logs folder exists, creates its sinks
 * through console_sink and file_sink, and passes them to install; the pool machinery and
 * open_own_log route one logger to sinks of its own instead. One manager per process sits in a
 * mutex-guarded slot, made on first use or replaced by register_logging_manager. The mutex covers
 * the slot only, not the manager's state.
 */
#include "infrastructure/config/log/logging_setup.h"

#include <fmt/format.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "core/error/error.h"
#include "core/error/system_text.h"
#include "core/fs/file.h"
#include "core/fs/resolved_path.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/config/log/log_file_sink.h"
#include "infrastructure/config/log/log_layout.h"
#include "infrastructure/config/log/log_settings.h"
#include "infrastructure/config/work/path_manager_work.h"

// spdlog's console sink brings in windows.h, whose ERROR macro would eat the log level of that name.
#ifdef _WIN32
#undef ERROR
#endif

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const std::shared_ptr<spdlog::logger>& logging_setup_logger() {
  static const auto instance = log::get("velto.infrastructure.config.log.logging_setup");
  return instance;
}

// `layout` is the pattern to use; `format` supplies only the date format.
spdlog::sink_ptr with_layout(spdlog::sink_ptr sink, const std::string& layout, const LogFormat& format,
                             LogLevelCode level) {
  sink->set_formatter(std::make_unique<LogLayout>(layout, format.datefmt));
  sink->set_level(to_spdlog_level(level));
  return sink;
}

spdlog::sink_ptr console_sink(const std::string& layout, const LogFormat& format, LogLevelCode level) {
  return with_layout(std::make_shared<spdlog::sinks::stderr_sink_mt>(), layout, format, level);
}

// An empty `mode` means files.file_mode. No size limit is passed on, so these files do not roll
// over; only configure_with_rotation sets one.
spdlog::sink_ptr file_sink(const stdfs::path& file, const LogFiles& files, const std::string& layout,
                           const LogFormat& format, LogLevelCode level, std::string mode = {}) {
  return with_layout(make_log_file_sink(file, mode.empty() ? files.file_mode : mode, files.encoding), layout, format,
                     level);
}

// Without `clear_existing` the new sinks join the current ones; with it they replace them. The
// root level is set either way.
void install(std::vector<spdlog::sink_ptr> added, bool clear_existing, LogLevelCode root) {
  std::vector<spdlog::sink_ptr> sinks = clear_existing ? std::vector<spdlog::sink_ptr>{} : log::current_sinks();
  sinks.insert(sinks.end(), added.begin(), added.end());
  log::install_sinks(std::move(sinks), to_spdlog_level(root));
}

void print_line(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

struct ManagerSlot {
  std::mutex mutex;
  std::shared_ptr<LoggingManager> manager;
};

// Never freed, so the manager can still be reached while static objects are being destroyed.
ManagerSlot& manager_slot() {
  static auto* instance = new ManagerSlot();
  return *instance;
}

}  // namespace

// Checked here too, because a config may be filled in by code and not by from_environment.
LoggingManager::LoggingManager(LoggingConfig config) : config_(std::move(config)) { config_.files.validate(); }

void LoggingManager::configure_basic(bool log_to_file, bool log_to_console,
                                     std::vector<spdlog::sink_ptr> additional_handlers, bool clear_existing) {
  // When disabled, the sinks already installed and configured_ stay as they were.
  if (!config_.enabled) return;
  config_.ensure_logs_dir();
  std::vector<spdlog::sink_ptr> added;
  if (log_to_console) added.push_back(console_sink(config_.format.thread, config_.format, config_.level.console));
  if (log_to_file)
    added.push_back(file_sink(config_.get_log_file_path(config_.files.main_name), config_.files, config_.format.thread,
                              config_.format, config_.level.file));
  added.insert(added.end(), additional_handlers.begin(), additional_handlers.end());
  install(added, clear_existing, config_.level.root);
  configured_ = true;
  // Counts only the sinks added by this call: console and main.log give 2, even if older ones were
  // kept.
  print_line(fmt::format("Настроено обработчиков ведения журнала: {}", added.size()));
}

void LoggingManager::configure_with_rotation(bool log_to_console, std::vector<spdlog::sink_ptr> additional_handlers) {
  if (!config_.enabled) return;
  config_.ensure_logs_dir();
  std::vector<spdlog::sink_ptr> added;
  if (log_to_console) added.push_back(console_sink(config_.format.console, config_.format, config_.level.console));
  // Opened with "a" whatever file_mode says, so the log and its backups carry on across starts.
  // With the default backup_count of 5 there are at most main.log and main.log.1 to main.log.5.
  auto rotating = make_log_file_sink(config_.get_log_file_path(config_.files.main_name), "a", config_.files.encoding,
                                     config_.files.max_bytes, config_.files.backup_count);
  added.push_back(with_layout(rotating, config_.format.main, config_.format, config_.level.file));
  added.insert(added.end(), additional_handlers.begin(), additional_handlers.end());
  install(added, true, config_.level.root);
  configured_ = true;
}

// Adds to the installed sinks, so call it after the main set-up: a later install that clears
// existing sinks would drop it. It does not look at config_.enabled, and error.log is opened even
// when configure_basic returned early.
spdlog::sink_ptr LoggingManager::add_error_file_handler() {
  config_.ensure_logs_dir();
  auto sink = file_sink(config_.get_log_file_path(config_.files.error_name), config_.files, config_.format.main,
                        config_.format, LogLevelCode::ERROR);
  install({sink}, false, config_.level.root);
  configured_ = true;
  return sink;
}

void LoggingManager::configure_multiprocessing() {
  config_.ensure_logs_dir();
  std::vector<spdlog::sink_ptr> machinery{
      console_sink(config_.format.process, config_.format, config_.level.console),
      file_sink(config_.get_log_file_path(config_.files.process_name), config_.files, config_.format.console,
                config_.format, config_.level.file)};
  // Gives sinks to this one logger and leaves the root's sinks and configured_ alone.
  log::route_to_own_sinks(POOL_MACHINERY_LOGGER, std::move(machinery));
  machinery_active_ = true;
  print_line("Настроено многопроцессорное ведение журнала");
}

void LoggingManager::stop_multiprocessing() {
  // Makes a second call, or one without a matching start, do nothing.
  if (!machinery_active_) return;
  // Flushed while the sinks are still attached; after clear_own_sinks this logger no longer
  // reaches them.
  log::get(POOL_MACHINERY_LOGGER)->flush();
  log::clear_own_sinks(POOL_MACHINERY_LOGGER);
  machinery_active_ = false;
  print_line("Многопроцессорное ведение журнала остановлено");
}

// Gives a process its own file: the name "worker" logs to process_worker.log. Both sinks take
// their levels from LogSettings, and only the root level comes from config_.
spdlog::sink_ptr LoggingManager::configure_process_logging(const std::string& process_name, bool log_to_console,
                                                           bool clear_existing) {
  config_.ensure_logs_dir();
  auto file = file_sink(config_.get_log_file_path("process_" + process_name + ".log"), config_.files,
                        config_.format.short_, config_.format, LogSettings::LEVEL_FILE());
  std::vector<spdlog::sink_ptr> added{file};
  if (log_to_console) added.push_back(console_sink(config_.format.process, config_.format, LogSettings::LEVEL_CONSOLE()));
  install(added, clear_existing, config_.level.root);
  configured_ = true;
  return file;
}

std::shared_ptr<spdlog::logger> LoggingManager::open_own_log(const std::string& logger_name,
                                                             std::string_view file_name) {
  config_.ensure_logs_dir();
  // NOTSET lets every record through this sink, and "a" keeps what earlier runs wrote.
  auto file = file_sink(config_.get_log_file_path(file_name), config_.files, "[%(asctime)s] %(message)s",
                        config_.format, LogLevelCode::NOTSET, "a");
  log::route_to_own_sinks(logger_name, {file});
  return log::get(logger_name);
}

// Works in two passes: log files open in this process are cut to length 0, then everything else in
// the folder is deleted. Deleting an open file would fail on Windows, and on POSIX the sink would
// go on writing to a file with no name.
void LoggingManager::clear_log_files(bool keep_dirs) {
  const stdfs::path folder = config_.logs_dir();
  std::error_code ec;
  if (!stdfs::is_directory(folder, ec)) return;
  // Both sides are resolved before comparing, so that two spellings of one path count as the same
  // file.
  const stdfs::path resolved_folder = fs::resolved_path(folder);

  std::vector<stdfs::path> kept;
  for (const auto& sink : LogFileSink::open_sinks()) {
    const stdfs::path file = fs::resolved_path(sink->file());
    if (!fs::lies_inside(file, resolved_folder)) continue;
    try {
      sink->truncate();
      // Reached only if truncate did not throw; a file that could not be cut is left to the
      // deletion below.
      kept.push_back(file);
    } catch (const std::exception& e) {
      VLOG_DEBUG(logging_setup_logger(), "Failed to truncate open log handler: {}", e.what());
    }
  }

  // The error_code forms end the loop on a failed read of the folder instead of throwing.
  for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const stdfs::path entry = it->path();
    if (std::find(kept.begin(), kept.end(), fs::resolved_path(entry)) != kept.end()) continue;
    std::error_code remove_ec;
    // is_directory follows links, so the second test makes a link to a folder lose only the link
    // and not the contents of its target.
    if (it->is_directory(remove_ec) && !it->is_symlink(remove_ec))
      stdfs::remove_all(entry, remove_ec);
    else
      stdfs::remove(entry, remove_ec);
    if (remove_ec) VLOG_ERROR(logging_setup_logger(), "Не удалось удалить {}: {}", text::path_text(entry), error_code_text(remove_ec));
  }
  // remove deletes only an empty folder, so the folder stays, without an error to the caller,
  // while cut files are still in it.
  if (!keep_dirs) stdfs::remove(folder, ec);
}

void LoggingManager::copy_all_log() const {
  if (PATHS_WORK.start_name_resalt.empty()) {
    VLOG_WARN(logging_setup_logger(), "Журналы не скопированы: папка расчета не задана");
    return;
  }
  const stdfs::path target = fs::make_folder(PATHS_WORK.get_path_data() / text::to_path(config_.files.dir_name));
  const stdfs::path source = config_.logs_dir();
  std::error_code ec;
  // Copying is skipped when both paths resolve to one folder, where each file would be copied onto
  // itself.
  if (!stdfs::is_directory(source, ec) || fs::resolved_path(source) == fs::resolved_path(target)) return;
  // Brings the files up to date with the records logged so far before they are copied.
  log::flush_all();
  fs::copy_all_file(source, target, false, true);
}

// The old level is read in the initialisers, before the body changes it. previous_ depends on the
// member logger_name_, which must therefore be initialised first.
TemporaryLevel::TemporaryLevel(LogLevelCode level, std::optional<std::string> logger_name)
    : logger_name_(std::move(logger_name)),
      previous_(logger_name_ ? log::get(*logger_name_)->level() : log::root_level()) {
  if (logger_name_)
    log::get(*logger_name_)->set_level(to_spdlog_level(level));
  else
    log::set_root_level(to_spdlog_level(level));
}

// Puts back the saved level whatever was set in between, so nested objects must end in reverse
// order, as scopes do.
TemporaryLevel::~TemporaryLevel() {
  if (logger_name_)
    log::get(*logger_name_)->set_level(previous_);
  else
    log::set_root_level(previous_);
}

std::shared_ptr<LoggingManager> get_logging_manager() {
  auto& slot = manager_slot();
  std::lock_guard lock(slot.mutex);
  // The manager works on its own copy of the settings; later changes to the shared record do not
  // reach it.
  if (!slot.manager) slot.manager = std::make_shared<LoggingManager>(get_logging_config());
  return slot.manager;
}

// Callers that already hold the former manager keep it alive and go on using it.
void register_logging_manager(std::shared_ptr<LoggingManager> manager) {
  auto& slot = manager_slot();
  std::lock_guard lock(slot.mutex);
  slot.manager = std::move(manager);
}

// The mode is checked first, so a wrong one throws before a manager is made. `log_to_file` matters
// only for "basic": "rotating" opens its file regardless, and "multiprocessing" ignores both
// flags.
std::shared_ptr<LoggingManager> setup_logging(std::string_view mode, bool log_to_file, bool log_to_console) {
  if (mode != "basic" && mode != "rotating" && mode != "multiprocessing")
    throw ValueError(fmt::format("Режим «Неизвестно»: {}", mode));
  auto manager = get_logging_manager();
  if (mode == "basic")
    manager->configure_basic(log_to_file, log_to_console);
  else if (mode == "rotating")
    manager->configure_with_rotation(log_to_console);
  else
    manager->configure_multiprocessing();
  return manager;
}

}  // namespace velto
