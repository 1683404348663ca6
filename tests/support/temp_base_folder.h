#pragma once
// A fresh base folder (with an empty help folder) for the process configuration of a test: CONFIG,
// PATHS, PATHS_WORK and USER are built on it, and built again on the source tree afterwards.

#include <filesystem>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto::test {

class TempBaseFolder {
 public:
  TempBaseFolder();
  ~TempBaseFolder();
  TempBaseFolder(const TempBaseFolder&) = delete;
  TempBaseFolder& operator=(const TempBaseFolder&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return dir_ / rel; }

 private:
  TempDir dir_;
  ScopedEnv base_dir_;
};

}  // namespace velto::test
