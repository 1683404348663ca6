#pragma once
// SHA-256 of a file's bytes as lower-case hexadecimal.

#include <cstddef>
#include <filesystem>
#include <string>

namespace velto::update {

// Raises OSError when the file cannot be read.
std::string file_sha256(const std::filesystem::path& file, std::size_t block_bytes = 65536);

}  // namespace velto::update
