#pragma once
// The manifest of a release: the file hashes of the whole installation, fetched from the service or
// read from a file, and compared with an installed folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "infrastructure/update/update_records.h"

namespace velto::update {

struct ManifestHandler {
  static constexpr int DEFAULT_TIMEOUT = 30;  // seconds

  // Nothing on a network, status or format error (logged).
  static std::optional<Manifest> fetch_from_server(const std::string& manifest_url);
  static std::optional<Manifest> load_from_file(const std::filesystem::path& file);
  // Raises ValueError when a required key is missing or has the wrong kind.
  static Manifest parse(const std::string& json_text);
  // Lower-case hexadecimal SHA-256, or nothing when the file cannot be read.
  static std::optional<std::string> calculate_file_hash(const std::filesystem::path& file);
  // The manifest files that are missing or differ under `folder`, and the local size of those that
  // exist and differ.
  static std::pair<std::vector<FileInfo>, std::int64_t> compare_with_local(const Manifest& manifest,
                                                                          const std::filesystem::path& folder);
  // Whether every manifest file exists under `folder` with its hash.
  static bool verify_files(const Manifest& manifest, const std::filesystem::path& folder);
};

}  // namespace velto::update
