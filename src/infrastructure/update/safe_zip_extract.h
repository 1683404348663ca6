#pragma once
// Unpacks a release archive into a folder without letting any member out of it: every member is
// written as a regular file at a path inside the folder, names with "..", a root or a drive letter,
// symbolic links and a name that is both a file and a folder are refused before anything is made (the
// folder included), and the whole unpacked size must fit in the free space.

#include <filesystem>
#include <functional>

namespace velto::update {

// Raises FileNotFoundError for a missing archive, ArchiveFormatError for a file that is no ZIP
// archive, a damaged one or a refused member, OSError naming the member when it cannot be unpacked
// (damaged data, enciphered) or written, OSError when the whole does not fit, and UpdateCancelledError
// when `cancelled` answers true before a member.
void extract_zip_safely(const std::filesystem::path& archive, const std::filesystem::path& folder,
                        const std::function<bool()>& cancelled = {});

}  // namespace velto::update
