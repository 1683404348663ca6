/*
 * Carries one ok flag and the first error code through writing, flushing, closing and renaming, so
 * that the exception names the original cause and not a later cleanup error.
 */
#include "core/xlsx/file_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/error/error.h"

namespace velto::xlsx {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
  const std::string message = "Не удалось записать файл " + path.string() + ": " + std::strerror(error);
  if (error == EACCES || error == EPERM || error == EROFS) throw PermissionError(message);
  throw OSError(message);
}

}  // namespace

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::random_device rd;
  // The temporary lies in the target's folder because a rename replaces a file only within one
  // file system.
  const auto temp = folder / ("." + path.filename().string() + ".tmp" + std::to_string(rd() % 1000000000u));
  std::FILE* file = std::fopen(temp.string().c_str(), "wb");
  if (!file) fail(path, errno);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  int error = ok ? 0 : errno;
#ifndef _WIN32
  if (ok && ::fsync(::fileno(file)) != 0) {
    ok = false;
    error = errno;
  }
#endif
  // Closing happens on failure too, but its error counts only when nothing failed earlier.
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(temp, path, ec);
    if (ec) {
      ok = false;
      error = ec.value();
    }
  }
  if (!ok) {
    // The cause is already kept in error, so ec can be reused here.
    std::filesystem::remove(temp, ec);
    fail(path, error);
  }
}

}  // namespace velto::xlsx
