#pragma once
// A file copied over another through a copy beside it that is renamed over the target, so that a failed
// copy leaves the old file whole. Nothing is copied onto an existing file: MinGW's copy_file takes any two
// files of one drive for the same file and refuses to overwrite.

#include <filesystem>

namespace velto::update {

// Creates the target's folder; the copy beside it is `to` + ".update-part". Raises filesystem_error.
void replacing_copy(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace velto::update
