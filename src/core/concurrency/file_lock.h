#pragma once
// The inter-process lock of a run: an exclusive lock on a lock file in the run folder (`flock`;
// `LockFileEx` over the whole file on Windows). Each process opens the file itself (the lock belongs
// to the open file or handle, so two opens exclude each other); the system drops the lock when its
// holder dies, so a killed child never leaves it taken.
// Threads of one process are serialised too. Taking it again on the thread that holds it is a
// programming error and raises instead of deadlocking.

#include <filesystem>
#include <mutex>
#include <thread>

#include "core/concurrency/process_lock.h"

namespace velto {

class FileLock final : public InterProcessLock {
 public:
  // Opens (creating with owner-only rights when missing) the lock file; fails with an OSError.
  explicit FileLock(const std::filesystem::path& lock_file);
  ~FileLock() override;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  void lock() override;
  // Takes the lock when nobody holds it; false at once otherwise.
  bool try_lock();
  void unlock() override;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
#ifdef _WIN32
  void* handle_ = nullptr;  // HANDLE, kept out of this header
#else
  int fd_ = -1;
#endif
  std::mutex threads_;
  std::thread::id owner_;
  std::mutex owner_guard_;
};

}  // namespace velto
