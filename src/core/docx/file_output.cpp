/*
 * Writes a byte string to a path in one pass through C stdio and reports a failed open, write or
 * close as an exception.
 */
#include "core/docx/file_output.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/fs/os_error.h"

namespace velto::docx {
namespace {

std::FILE* open_for_writing(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

}  // namespace

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  errno = 0;
  std::FILE* file = open_for_writing(path);
  if (!file) fs::throw_errno(path);
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Saved before fclose, which may change errno. Buffered bytes may reach the disk only on
  // closing, so a failed close counts as a failed write; EIO is used when no errno was set.
  const int write_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (written != bytes.size() || !closed)
    fs::throw_os_error(std::error_code(write_error ? write_error : errno ? errno : EIO, std::generic_category()), path);
}

}  // namespace velto::docx
