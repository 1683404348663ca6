/*
 * Builds an exclusive lock from two layers: the mutex `threads_` keeps the threads of this process
 * apart, and the system's file lock keeps processes apart. The constructor only opens the file.
 * `lock` and `try_lock` refuse a thread that already holds the lock, then take the mutex, then the
 * file lock, and last record the owner; `unlock` goes back in the opposite order. The helpers for
 * the whole file have one form for each system, so the three methods differ only in the handle
 * they pass.
 */
#include "core/concurrency/file_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/error/error.h"
#include "core/error/system_text.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

// The system's reason for the last failed call of this thread.
std::string last_error() {
#ifdef _WIN32
  return error_code_text(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
#else
  return std::strerror(errno);
#endif
}

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, const std::string& reason) {
  throw OSError(what + " " + text::path_text(path) + ": " + reason);
}

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) { fail(what, path, last_error()); }

}  // namespace

#ifdef _WIN32

// The handle is not inheritable (no security attributes), as O_CLOEXEC keeps the descriptor out of
// children elsewhere; a reparse point (link) is opened as itself and refused, as O_NOFOLLOW does.
FileLock::FileLock(const std::filesystem::path& lock_file) : path_(lock_file) {
  HANDLE handle = CreateFileW(path_.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail("Не удалось открыть файл блокировки", path_);
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // The destructor does not run for an object whose constructor throws, so the handle is closed
    // here.
    CloseHandle(handle);
    // Set after CloseHandle, which may change the thread's last error; `fail` reads the code next.
    SetLastError(ERROR_CANT_ACCESS_FILE);
    fail("Не удалось открыть файл блокировки", path_);
  }
  handle_ = handle;
}

FileLock::~FileLock() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

namespace {

// The whole file, whatever its size: the lock guards the run, not bytes of the file.
bool lock_whole_file(HANDLE handle) {
  // Zeroed, so the range starts at offset 0; the two MAXDWORD halves make its length 2^64 - 1
  // bytes. Windows lets a range run past the end of the file, so an empty file can be locked.
  OVERLAPPED from_start{};
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start) != 0;
}

bool try_lock_whole_file(HANDLE handle) {
  OVERLAPPED from_start{};
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from_start) !=
         0;
}

void unlock_whole_file(HANDLE handle) {
  // Must name the very range that was locked, since Windows does not release part of a locked
  // region.
  OVERLAPPED from_start{};
  UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &from_start);
}

}  // namespace

#else

FileLock::FileLock(const std::filesystem::path& lock_file) : path_(lock_file) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) fail("Не удалось открыть файл блокировки", path_);
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

bool lock_whole_file(int fd) {
  // A signal can interrupt the wait with EINTR; the wait then starts again instead of being
  // reported as a failure.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool try_lock_whole_file(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void unlock_whole_file(int fd) { ::flock(fd, LOCK_UN); }

}  // namespace

#endif

void FileLock::lock() {
  {
    // Checked before touching `threads_`, because locking a std::mutex twice on one thread is
    // undefined. The guard's scope ends before the wait below: the holder needs `owner_guard_` in
    // `unlock`, and keeping it here would block both threads.
    std::lock_guard guard(owner_guard_);
    if (owner_ == std::this_thread::get_id())
      throw RuntimeError("Повторный захват межпроцессной блокировки тем же потоком: " + text::path_text(path_));
  }
  // The file lock cannot separate threads that share one descriptor: a second flock on it succeeds
  // at once.
  threads_.lock();
#ifdef _WIN32
  const bool locked = lock_whole_file(static_cast<HANDLE>(handle_));
#else
  const bool locked = lock_whole_file(fd_);
#endif
  if (!locked) {
    // The reason is read before the mutex is released, as later calls may overwrite the thread's
    // error code.
    const std::string reason = last_error();
    threads_.unlock();
    fail("Не удалось захватить блокировку", path_, reason);
  }
  std::lock_guard guard(owner_guard_);
  owner_ = std::this_thread::get_id();
}

bool FileLock::try_lock() {
  {
    std::lock_guard guard(owner_guard_);
    if (owner_ == std::this_thread::get_id())
      throw RuntimeError("Повторный захват межпроцессной блокировки тем же потоком: " + text::path_text(path_));
  }
  if (!threads_.try_lock()) return false;
#ifdef _WIN32
  const bool locked = try_lock_whole_file(static_cast<HANDLE>(handle_));
#else
  const bool locked = try_lock_whole_file(fd_);
#endif
  // A failure of the system call also ends as false, not only a lock held elsewhere.
  if (!locked) {
    threads_.unlock();
    return false;
  }
  std::lock_guard guard(owner_guard_);
  owner_ = std::this_thread::get_id();
  return true;
}

void FileLock::unlock() {
  {
    std::lock_guard guard(owner_guard_);
    // Cleared while `threads_` is still held; done later, it could erase the id of the next owner.
    owner_ = std::thread::id();
  }
#ifdef _WIN32
  unlock_whole_file(static_cast<HANDLE>(handle_));
#else
  unlock_whole_file(fd_);
#endif
  // Released last: a thread let in earlier could take the file lock through the same descriptor,
  // and the unlock above would then drop it.
  threads_.unlock();
}

}  // namespace velto
