#pragma once
// Reading the network-data service's manifest: the entries of a category, modification times in
// ISO 8601, file names that are safe to store, and file addresses.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace velto::grid {

// The entries of a category: the "categories" wrapper when present, else the whole document; a
// category is an object with "files" or an array; anything else gives none. No value when the
// category is not there.
std::optional<std::vector<nlohmann::json>> manifest_entries(const nlohmann::json& manifest, std::string_view category);
// The entry whose "name" equals the file name.
std::optional<nlohmann::json> find_manifest_entry(const nlohmann::json& manifest, std::string_view category,
                                                  std::string_view filename);

// "2026-01-15", "2026-01-15T10:20:30", with fraction and "Z" or "+03:00"; no zone means UTC.
std::optional<std::chrono::system_clock::time_point> parse_iso_time(std::string_view text);

// Whether a name from the manifest may become a local file: not empty, not absolute, no "\", ":",
// NUL or ".." segment.
bool is_safe_file_name(std::string_view name);

// RFC 3986 percent-encoding of the UTF-8 bytes; unreserved characters and "/" stay.
std::string percent_encode_path(std::string_view text);

}  // namespace velto::grid
