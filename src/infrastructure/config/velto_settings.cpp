/*
 * Finds the base folder by asking the sources in turn and stopping at the first that has the key.
 * The overload without parameters only gathers the process's own sources and passes them on, so
 * their order is fixed in one place. parse_dotenv() returns the same list type as the environment,
 * which lets lookup() search both alike.
 */
#include "infrastructure/config/velto_settings.h"

#include <optional>

#include "core/fs/file_io.h"
#include "core/process/environment.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/config/source_tree.h"


namespace velto {
namespace {

constexpr std::string_view kBaseDirKey = "VELTO_BASE_DIR";

// The first match wins if a name occurs twice. An empty value still counts as found, so it ends
// the search for a source.
std::optional<std::string> lookup(const EnvironmentVariables& variables, std::string_view key) {
  for (const auto& [name, value] : variables)
    if (text::iequals(name, key)) return value;
  return std::nullopt;
}

// Quotes protect a comment sign: "a #1" in quotes gives a #1, without quotes it gives a. Unquoted
// a#1 stays whole, since a comment needs the space before it.
std::string unquoted(std::string_view value) {
  value = text::strip(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return std::string(value.substr(1, value.size() - 2));
  // An unquoted value ends where a comment starts.
  const auto comment = value.find(" #");
  // Without a comment find() gives npos, and substr(0, npos) takes the whole value.
  return std::string(text::strip(value.substr(0, comment)));
}

}  // namespace

EnvironmentVariables parse_dotenv(std::string_view content) {
  EnvironmentVariables out;
  for (const auto& raw : text::split_lines(content)) {
    std::string_view line = text::strip(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with("export ")) line = text::lstrip(line.substr(7));
    // Only the first "=" splits the line, so A=b=c gives the value b=c. A line without one is
    // skipped.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    out.emplace_back(std::string(text::strip(line.substr(0, eq))), unquoted(line.substr(eq + 1)));
  }
  return out;
}

EnvironmentVariables process_environment() { return process::environment_entries(); }

VeltoSettings load_velto_settings(const EnvironmentVariables& environment, const std::filesystem::path& working_dir,
                                  const std::function<std::filesystem::path()>& default_base_dir) {
  if (auto value = lookup(environment, kBaseDirKey)) return {text::to_path(*value)};
  std::error_code ec;
  const std::filesystem::path dotenv = working_dir / ".env";
  if (std::filesystem::is_regular_file(dotenv, ec)) {
    try {
      if (auto value = lookup(parse_dotenv(fs::read_file_bytes(dotenv)), kBaseDirKey)) return {text::to_path(*value)};
    } catch (const std::exception&) {
      // An unreadable .env counts as a missing one.
    }
  }
  return {default_base_dir()};
}

VeltoSettings load_velto_settings() {
  std::error_code ec;
  const std::filesystem::path working_dir = std::filesystem::current_path(ec);
  return load_velto_settings(process_environment(), working_dir, [] { return default_base_dir(); });
}

}  // namespace velto
