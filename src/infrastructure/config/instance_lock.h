#pragma once
// One program per base folder. Two programs on one base folder would empty each other's logs at start
// and overwrite each other's settings, so the main process holds an exclusive lock on "velto.lock" there
// while it runs and names itself in "velto.pid" beside it. The system drops the lock when its holder
// dies, so a crashed program never keeps the next one out.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/error/error.h"

namespace velto {

class FileLock;

// The base folder is taken by another running program; the message names it.
VELTO_DECLARE_ERROR(InstanceRunningError, RuntimeError);

class InstanceLock {
 public:
  static constexpr const char* LOCK_FILE = "velto.lock";
  static constexpr const char* PID_FILE = "velto.pid";

  // Takes the base folder's lock, waiting up to `wait` for a program that is ending (the restart after
  // an update). InstanceRunningError when another program keeps it; nothing (a warning in the log) when
  // the lock file cannot be made at all, as in a read-only folder, so such a start is not refused.
  static std::unique_ptr<InstanceLock> acquire(const std::filesystem::path& base_dir,
                                               std::chrono::milliseconds wait = std::chrono::seconds(2));
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  InstanceLock(std::unique_ptr<FileLock> lock, std::filesystem::path pid_file);

  std::unique_ptr<FileLock> lock_;
  std::filesystem::path pid_file_;
};

}  // namespace velto
