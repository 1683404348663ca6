/*
 * Resolves the folder from three sources in falling priority: the choice held in this process, the
 * environment variable, the configured default. The setter changes the held choice and the
 * variable under one mutex, so children started later inherit the same folder.
 */
#include "domain/grid/network_data/network_data_folder.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "core/process/environment.h"
#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"

namespace velto::grid {
namespace {

std::mutex folder_mutex;
std::optional<std::filesystem::path> chosen_folder;

}  // namespace

std::filesystem::path network_data_folder() {
  {
    const std::lock_guard lock(folder_mutex);
    if (chosen_folder) return *chosen_folder;
  }
  if (const auto from_parent = process::environment_variable(NETWORK_DATA_DIR_ENV)) return text::to_path(*from_parent);
  return PATHS.network_data_dir();
}

void set_network_data_folder(const std::filesystem::path& folder) {
  const std::lock_guard lock(folder_mutex);
  if (folder.empty()) {
    chosen_folder.reset();
    process::set_environment_variable(NETWORK_DATA_DIR_ENV, std::nullopt);
    return;
  }
  // Made absolute because a child may run in another working directory, where a relative path
  // would lead elsewhere.
  chosen_folder = std::filesystem::absolute(folder);
  process::set_environment_variable(NETWORK_DATA_DIR_ENV, text::path_text(*chosen_folder));
}

}  // namespace velto::grid
