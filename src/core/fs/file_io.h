#pragma once
// Whole-file reads and crash-safe writes. Every file the program writes goes through
// write_file_atomically: the bytes go to a temporary file in the same folder, which then replaces the
// target in one rename, so a crash or a full disk never leaves half a file where a good one was.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velto::fs {

// A free name beside `path` for a temporary file: hidden, marked with "~" (skipped by listings of
// office files) and short enough for any file system.
std::filesystem::path temporary_path_beside(const std::filesystem::path& path);

// All bytes of a file; failures are OSError kinds (FileNotFoundError, PermissionError, ...).
std::string read_file_bytes(const std::filesystem::path& path);

// Replaces (or creates) the file with `bytes`. The folder must exist. An existing target keeps its
// permission bits. On failure the target is untouched and the temporary file removed.
void write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// A look at the written temporary file before it replaces the target; an error it raises leaves the
// target untouched and passes on.
using WrittenFileCheck = std::function<void(const std::filesystem::path& written)>;
void write_file_atomically(const std::filesystem::path& path, std::string_view bytes, const WrittenFileCheck& check);

}  // namespace velto::fs
