#pragma once
// gzip members in memory (zlib), for compressed data files the program downloads and writes.

#include <cstddef>
#include <string>
#include <string_view>

namespace velto::fs {

std::string gzip_compress(std::string_view bytes);
// The decompressed bytes; a ValueError when the data is not gzip, is cut short, or would grow past
// `max_bytes`.
std::string gzip_decompress(std::string_view bytes, std::size_t max_bytes);

}  // namespace velto::fs
