#pragma once
// Writing a whole file so that a crash never leaves half of it: a temporary file beside the target,
// flushed, then renamed over it.

#include <filesystem>
#include <string_view>

namespace velto::xlsx {

// Throws PermissionError or OSError (with the system's reason) when the file cannot be written.
void write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velto::xlsx
