#pragma once
// A new private folder under the system's temporary folder for the files of one piece of work, removed
// with everything in it when the object goes.

#include <filesystem>
#include <string_view>

namespace velto::fs {

class TemporaryFolder {
 public:
  // "velto-<prefix>-" and a random suffix; OSError when no folder can be made.
  explicit TemporaryFolder(std::string_view prefix);
  // The folder's name is `name_prefix` itself followed by the random suffix.
  struct WholeNamePrefix {};
  TemporaryFolder(std::string_view name_prefix, WholeNamePrefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace velto::fs
