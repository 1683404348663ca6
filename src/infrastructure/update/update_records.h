#pragma once
// What the update service tells about a release, and the manifest of file hashes that may come with it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::update {

struct UpdateInfo {
  std::string version;       // PEP 440
  std::string release_date;  // as the service gives it; "dd.mm.yyyy" from the downloads page
  std::string changelog;     // empty for a release found on the downloads page
  std::string archive_url;
  std::optional<std::string> manifest_url;
  std::int64_t archive_size_bytes = 0;
  std::int64_t download_file_id = 0;
  // Without it the release can be shown and opened in the browser, never installed.
  std::optional<std::string> archive_sha256;
};

struct FileInfo {
  std::string path;    // relative to the installation folder
  std::string sha256;  // lower-case hexadecimal
  bool operator==(const FileInfo&) const = default;
};

struct Manifest {
  std::string version;
  std::vector<FileInfo> files;
};

}  // namespace velto::update
