#pragma once
// A fresh folder under the system temporary folder, removed with everything in it at destruction.

#include <filesystem>
#include <string>

#include "core/text/path_text.h"

namespace velto::test {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "velto-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }
  // Narrow names are UTF-8 (a path built from them directly goes through the system code page on Windows).
  std::filesystem::path operator/(const char* rel) const { return path_ / text::to_path(rel); }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / text::to_path(rel); }

 private:
  std::filesystem::path path_;
};

// Writes bytes to a file, creating parent folders.
void write_file(const std::filesystem::path& path, const std::string& bytes);
// Reads a whole file as bytes.
std::string read_file(const std::filesystem::path& path);

// Folder of the public reference grids (MATPOWER cases).
std::filesystem::path grids_dir();
// Root of the source tree.
std::filesystem::path source_root();

}  // namespace velto::test
