/*
 * Reads a file whole into a string and saves one by way of a temporary file. A save has a fixed
 * order: write_temporary fills and closes a randomly named file in the target's folder, the
 * optional check looks at it, and a rename puts it in place. A failed write, check or rename tries
 * to remove the temporary file, and system errors name the target rather than the temporary path.
 */
#include "core/fs/file_io.h"

#include <fmt/format.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>

#include "core/fs/os_error.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velto::fs {
namespace {

#ifndef _WIN32

// One write call may take fewer bytes than it was given: if 4 of 10 go out, the next round sends
// the other 6. A call interrupted by a signal is repeated with the same bytes.
void write_all(int fd, std::string_view bytes, const std::filesystem::path& shown) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw_errno(shown);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Writes the temporary file and returns its path.
std::filesystem::path write_temporary(const std::filesystem::path& path, std::string_view bytes) {
  for (int attempt = 0;; ++attempt) {
    const std::filesystem::path temp = temporary_path_beside(path);
    // O_EXCL makes the open fail on a name already in use, so choosing and claiming the name is
    // one step. A taken name is retried with a new one, and the 17th collision is reported.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 16) continue;
      throw_errno(path);
    }
    try {
      write_all(fd, bytes, path);
      struct stat target {};
      // The rename replaces the target's file with this one, so the old mode must be copied
      // beforehand. With no target yet, stat fails and the mode from open stays.
      if (::stat(path.c_str(), &target) == 0) ::fchmod(fd, target.st_mode & 07777);
      // The data must reach the disk before the rename, or a crash could leave the new name on
      // incomplete contents.
      if (::fsync(fd) != 0) throw_errno(path);
    } catch (...) {
      ::close(fd);
      ::unlink(temp.c_str());
      throw;
    }
    if (::close(fd) != 0) {
      // The unlink may change errno, so the reason for the failed close is saved first.
      const int error = errno;
      ::unlink(temp.c_str());
      throw_os_error(std::error_code(error, std::generic_category()), path);
    }
    return temp;
  }
}

#else

std::filesystem::path write_temporary(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = temporary_path_beside(path);
  for (int attempt = 0; std::filesystem::exists(temp) && attempt < 16; ++attempt) temp = temporary_path_beside(path);
  {
    // Cleared so that a value left by an earlier call is not taken for the reason of this failure.
    errno = 0;
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      // The C runtime says why the file did not open (a missing folder must read as such).
      if (errno != 0) throw_errno(path);
      throw_os_error(std::make_error_code(std::errc::io_error), path);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      // Windows does not delete a file that is still open here, so the stream is closed before the
      // removal.
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw_os_error(std::make_error_code(std::errc::io_error), path);
    }
  }
  std::error_code ec;
  const auto perms = std::filesystem::status(path, ec).permissions();
  if (!ec && std::filesystem::exists(path)) std::filesystem::permissions(temp, perms, ec);
  return temp;
}

#endif

}  // namespace

std::filesystem::path temporary_path_beside(const std::filesystem::path& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string name = text::path_text(path.filename());
  // With 200 bytes of the original name, the two leading marks, the dot, eight hex digits and
  // ".tmp" make 215 bytes at most.
  const std::string stem(text::utf8_truncate_bytes(name, 200));
  return path.parent_path() / text::to_path(fmt::format(".~{}.{:08x}.tmp", stem, random() & 0xFFFFFFFFu));
}

std::string read_file_bytes(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw_os_error(std::make_error_code(std::errc::is_a_directory), path);
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errno != 0) throw_errno(path);
    throw_os_error(std::make_error_code(std::errc::no_such_file_or_directory), path);
  }
  // One read into a buffer of the file's size (large drawings and workbooks); a stream of unknown
  // size is copied as it comes.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size >= 0 && in) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), size);
    // A file that shrank after its size was taken gives fewer bytes and is an error, not a string
    // with a tail of zeros.
    if (in.bad() || in.gcount() != size) throw_os_error(std::make_error_code(std::errc::io_error), path);
    return bytes;
  }
  in.clear();
  in.seekg(0, std::ios::beg);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Only the source is tested: copying an empty stream sets the fail bit on the output side, which
  // is no error.
  if (in.bad()) throw_os_error(std::make_error_code(std::errc::io_error), path);
  return std::move(bytes).str();
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  write_file_atomically(path, bytes, {});
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes, const WrittenFileCheck& check) {
  const std::filesystem::path temp = write_temporary(path, bytes);
  if (check) {
    try {
      check(temp);
    } catch (...) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw_os_error(ec, path);
  }
}

}  // namespace velto::fs
