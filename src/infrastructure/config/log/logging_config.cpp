/*
 * Lays environment variables over the default logging settings and derives the log paths from the
 * result. from_environment strips the prefix and passes the rest to apply_variable, which sets a
 * top-level value itself or a field of a nested record through set_field. Unknown names are passed
 * over. get_logging_config keeps one record for the process and hands it out by reference, so a
 * change made through it is seen by every later caller.
 */
#include "infrastructure/config/log/logging_config.h"

#include <fmt/format.h>

#include <mutex>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/settings_fields.h"

namespace velto {
namespace {

constexpr std::string_view kPrefix = "log_";
constexpr std::string_view kNesting = "__";

// Sets the field of `record` named `key` (any case) from the text; false when the record has none.
template <class Record>
bool set_field(Record& record, std::string_view section, std::string_view key, const std::string& value) {
  bool found = false;
  Record::fields(record, [&](std::string_view name, auto& field) {
    if (found || !text::iequals(name, key)) return;
    using settings_fields::read_value;
    // Called unqualified so that argument-dependent lookup also finds the overload for
    // LogLevelCode, beside those of settings_fields.
    read_value(yaml::Node(value), section, name, field);
    found = true;
  });
  return found;
}

// Takes the name without its prefix: "LEVEL__FILE" splits at the first "__" into record "LEVEL"
// and field "FILE". The single underscore of "base_path" does not count as nesting.
void apply_variable(LoggingConfig& config, std::string_view name, const std::string& value) {
  const auto nested = name.find(kNesting);
  if (nested != std::string_view::npos) {
    const std::string_view record = name.substr(0, nested);
    const std::string_view field = name.substr(nested + kNesting.size());
    if (text::iequals(record, "format")) set_field(config.format, "format", field, value);
    else if (text::iequals(record, "level")) set_field(config.level, "level", field, value);
    else if (text::iequals(record, "files")) set_field(config.files, "files", field, value);
    return;
  }
  if (text::iequals(name, "enabled")) {
    settings_fields::read_value(yaml::Node(value), "log", "enabled", config.enabled);
  } else if (text::iequals(name, "propagate")) {
    settings_fields::read_value(yaml::Node(value), "log", "propagate", config.propagate);
  } else if (text::iequals(name, "base_path")) {
    // An empty value unsets the path, which brings logs_dir back to CONFIG.base_dir.
    config.base_path = value.empty() ? std::nullopt : std::optional(text::to_path(value));
  }
}

}  // namespace

std::string LogFormat::build_custom(bool include_process, bool include_thread) const {
  std::vector<std::string> parts{time_prefix};
  if (include_process) parts.emplace_back("[%(processName)s]");
  if (include_thread) parts.emplace_back("[%(threadName)s]");
  parts.insert(parts.end(), {"[%(module)s:%(lineno)d]", "%(levelname)s", "-", "%(message)s"});
  return text::join(parts, " ");
}

void LogFiles::validate() const {
  if (file_mode != "w" && file_mode != "a")
    throw ValueError(fmt::format("Недопустимый режим файла журнала: {}", file_mode));
}

LoggingConfig LoggingConfig::from_environment(const EnvironmentVariables& environment) {
  LoggingConfig config;
  for (const auto& [name, value] : environment) {
    // The length test also skips a variable that is only the prefix, with no name after it.
    if (name.size() <= kPrefix.size() || !text::iequals(std::string_view(name).substr(0, kPrefix.size()), kPrefix))
      continue;
    apply_variable(config, std::string_view(name).substr(kPrefix.size()), value);
  }
  // Checked after the loop, when the last variable that could change file_mode has been applied.
  config.files.validate();
  return config;
}

std::filesystem::path LoggingConfig::logs_dir() const {
  // operator/ lets an absolute dir_name replace the base folder altogether.
  return (base_path ? *base_path : CONFIG.base_dir) / text::to_path(files.dir_name);
}

std::filesystem::path LoggingConfig::get_log_file_path(std::string_view name) const {
  return logs_dir() / text::to_path(name);
}

std::filesystem::path LoggingConfig::ensure_logs_dir() const { return fs::make_folder(logs_dir()); }

bool LoggingConfig::has_logs_dir() const { return base_path.has_value() || !CONFIG.base_dir.empty(); }

LoggingConfig& get_logging_config() {
  static std::once_flag built;
  static LoggingConfig* config = nullptr;
  // If building throws, call_once leaves the flag unset and the next call tries again. The record
  // is never deleted, so it can still be read during static destruction.
  std::call_once(built, [] { config = new LoggingConfig(LoggingConfig::from_environment(process_environment())); });
  return *config;
}

}  // namespace velto
