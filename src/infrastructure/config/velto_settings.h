#pragma once
// The start settings: where the base folder is. First source that has it wins: the environment
// variable VELTO_BASE_DIR (name in any case), the same key in ".env" of the current working folder,
// then the default folder (installed: the executable's folder; run from the build tree: the source
// root). The value is used as given: not checked, not made absolute.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velto {

struct VeltoSettings {
  std::filesystem::path base_dir;
};

using EnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

// The settings from explicit sources; `default_base_dir` is asked only when neither source names one.
VeltoSettings load_velto_settings(const EnvironmentVariables& environment, const std::filesystem::path& working_dir,
                                  const std::function<std::filesystem::path()>& default_base_dir);

// The settings of this process: its environment, its working folder, its default folder.
VeltoSettings load_velto_settings();

// The variables of this process's environment.
EnvironmentVariables process_environment();

// Keys and values of a ".env" text: "NAME=value" lines; blank lines, "#" comments and an "export "
// prefix allowed; values may be quoted.
EnvironmentVariables parse_dotenv(std::string_view text);

}  // namespace velto
