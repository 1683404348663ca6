/*
 * Turns a system error code into one of the program's exceptions, with throw_errno feeding the
 * calling thread's errno into the same choice.
 */
#include "core/fs/os_error.h"

#include <fmt/format.h>

#include <cerrno>

#include "core/error/error.h"
#include "core/error/system_reason.h"
#include "core/text/path_text.h"

namespace velto::fs {

std::string os_error_text(const std::error_code& error, const std::filesystem::path& path) {
  return fmt::format("{}: {}", system_reason(error), text::path_text(path));
}

void throw_os_error(const std::error_code& error, const std::filesystem::path& path) {
  std::string message = os_error_text(error, path);
  // Comparing with std::errc goes by meaning, so Windows system codes match as well as errno
  // values. Codes that fit none of these tests become a plain OSError.
  if (error == std::errc::no_such_file_or_directory) throw FileNotFoundError(std::move(message));
  if (error == std::errc::file_exists) throw FileExistsError(std::move(message));
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
    throw PermissionError(std::move(message));
  throw OSError(std::move(message));
}

void throw_errno(const std::filesystem::path& path) {
  // Call this right after the failure, since another library call in between may change errno.
  throw_os_error(std::error_code(errno, std::generic_category()), path);
}

}  // namespace velto::fs
