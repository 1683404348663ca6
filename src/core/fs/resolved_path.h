#pragma once
// A path made absolute with links resolved as far as it exists, for comparing paths that name the
// same place in different spellings. Never fails: what cannot be resolved stays lexically normalised.

#include <filesystem>

namespace velto::fs {

std::filesystem::path resolved_path(const std::filesystem::path& p);

// Whether `inner` lies strictly inside the folder `outer` (both taken as given).
bool lies_inside(const std::filesystem::path& inner, const std::filesystem::path& outer);

}  // namespace velto::fs
