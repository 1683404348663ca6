#pragma once
// Writing a finished package to disk.

#include <filesystem>
#include <string>

namespace velto::docx {

// Writes the bytes at the path, replacing any file there. A refused write (no permission, file
// locked) fails with a PermissionError, any other failure with an OSError; both name the path.
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

// Writes a temporary file in the target's folder and renames it onto the target; the temporary
// file never remains. Failures as for write_bytes.
void write_bytes_atomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace velto::docx
