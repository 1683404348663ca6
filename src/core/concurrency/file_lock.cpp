#include "core/concurrency/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/error/error.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  const int error = errno;
  throw OSError(what + " " + text::path_text(path) + ": " + std::strerror(error));
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& lock_file) : path_(lock_file) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) fail("Не удалось открыть файл блокировки", path_);
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

void FileLock::lock() {
  {
    std::lock_guard guard(owner_guard_);
    if (owner_ == std::this_thread::get_id())
      throw RuntimeError("Повторный захват межпроцессной блокировки тем же потоком: " + text::path_text(path_));
  }
  threads_.lock();
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    threads_.unlock();
    fail("Не удалось захватить блокировку", path_);
  }
  std::lock_guard guard(owner_guard_);
  owner_ = std::this_thread::get_id();
}

void FileLock::unlock() {
  {
    std::lock_guard guard(owner_guard_);
    owner_ = std::thread::id();
  }
  ::flock(fd_, LOCK_UN);
  threads_.unlock();
}

}  // namespace velto
