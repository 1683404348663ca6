/*
 * Climbs from the running executable to the nearest folder holding CMakeCache.txt and keeps copies
 * of test output in a subfolder there.
 */
#include "support/test_artifacts.h"

#include <system_error>

namespace velto::test {

std::filesystem::path artifacts_dir() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  while (!error && !folder.empty() && !std::filesystem::exists(folder / "CMakeCache.txt")) {
    // The root is its own parent, so the climb would not end without this exit; the emptied path
    // selects the temporary folder.
    if (folder == folder.root_path()) {
      folder.clear();
      break;
    }
    folder = folder.parent_path();
  }
  const auto artifacts = (error || folder.empty() ? std::filesystem::temp_directory_path() : folder) / "test-artifacts";
  std::filesystem::create_directories(artifacts);
  return artifacts;
}

void keep_artifact(const std::filesystem::path& file, const std::filesystem::path& name) {
  const auto kept = artifacts_dir() / name;
  std::filesystem::remove(kept);
  std::filesystem::copy_file(file, kept);
}

}  // namespace velto::test
