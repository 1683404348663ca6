#pragma once
// Writing a finished package to disk directly (crash-safe saves go through fs::write_file_atomically).

#include <filesystem>
#include <string_view>

namespace velto::docx {

// Writes the bytes at the path, replacing any file there. A refused write fails with a
// PermissionError, a missing folder with a FileNotFoundError, anything else with an OSError.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velto::docx
