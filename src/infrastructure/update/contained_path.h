#pragma once
// Relative names from outside (archive members, manifest entries) turned into paths that cannot leave
// their folder.

#include <filesystem>
#include <optional>
#include <string_view>

namespace velto::update {

// `folder` joined with `relative` when `relative` is a plain relative name ("/" or "\" separated): no
// root, no drive, no "..", no control characters and not empty. Nothing otherwise.
std::optional<std::filesystem::path> contained_path(const std::filesystem::path& folder, std::string_view relative);

}  // namespace velto::update
