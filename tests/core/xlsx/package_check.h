#pragma once
// Independent checks of a written .xlsx package, read straight with libzip and pugixml: every
// relationship target exists, every part has a content type, table names and ids are unique.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velto::xlsx::test {

// All parts of a package file, decompressed, by name.
std::map<std::string, std::string> read_parts(const std::filesystem::path& path);
// Rewrites a ZIP file: entries named in `changes` are replaced (or added) by their bytes, or removed when
// mapped to nullopt; the others are kept.
void rewrite_zip(const std::filesystem::path& path, const std::map<std::string, std::optional<std::string>>& changes);
// Writes a ZIP file of exactly these entries.
void write_zip(const std::filesystem::path& path, const std::map<std::string, std::string>& entries);
// Faults of the package (empty when it is sound).
std::vector<std::string> package_faults(const std::filesystem::path& path);

}  // namespace velto::xlsx::test
