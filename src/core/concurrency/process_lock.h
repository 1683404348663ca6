#pragma once
// The one optional inter-process lock of a process. Child processes of a run install the run's file
// lock here; in the GUI process nothing is installed and guarded work runs without locking.
// The lock is not re-entrant: guarded work must not call other guarded work.

#include <functional>
#include <memory>

namespace velto {

class InterProcessLock {
 public:
  virtual ~InterProcessLock() = default;
  virtual void lock() = 0;
  virtual void unlock() = 0;
};

class ProcessLock {
 public:
  // Installs the process's lock (null removes it).
  static void install(std::shared_ptr<InterProcessLock> lock);
  // The installed lock, or null in the main process.
  static std::shared_ptr<InterProcessLock> current();
  // Whether a lock is installed.
  static bool active() { return current() != nullptr; }
};

// Runs `work` under the installed lock (or directly when none is installed) and returns its result.
template <class F>
decltype(auto) with_process_lock(F&& work) {
  auto lock = ProcessLock::current();
  if (!lock) return std::forward<F>(work)();
  struct Guard {
    InterProcessLock& l;
    explicit Guard(InterProcessLock& x) : l(x) { l.lock(); }
    ~Guard() { l.unlock(); }
  } guard(*lock);
  return std::forward<F>(work)();
}

}  // namespace velto
