#pragma once
// Operating-system failures as the program's error kinds: FileNotFoundError, FileExistsError,
// PermissionError or OSError, with the system's reason and the path.

#include <filesystem>
#include <string>
#include <system_error>

namespace velto::fs {

[[noreturn]] void throw_os_error(const std::error_code& error, const std::filesystem::path& path);
// The same for the current errno.
[[noreturn]] void throw_errno(const std::filesystem::path& path);
// "reason: path", the text of those errors.
std::string os_error_text(const std::error_code& error, const std::filesystem::path& path);

}  // namespace velto::fs
