#include "core/concurrency/locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/concurrency/file_lock.h"
#include "core/error/error.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

// Its counters are plain fields, so it suits single-threaded tests only.
class CountingProcessLock final : public InterProcessLock {
 public:
  void lock() override {
    ++locks;
    held = true;
  }
  void unlock() override {
    ++unlocks;
    held = false;
  }
  int locks = 0;
  int unlocks = 0;
  bool held = false;
};

// Uninstalls on scope exit, even after a failed ASSERT, because the lock is global and would leak
// into the next test.
struct InstalledLock {
  explicit InstalledLock(std::shared_ptr<InterProcessLock> lock) { LockProcess::install(std::move(lock)); }
  ~InstalledLock() { LockProcess::install(nullptr); }
};

int add(int a, int b) { return a + b; }

TEST(WithLock, WithoutLockRunsDirectlyAndLogsNothing) {
  ASSERT_FALSE(LockProcess::active());
  test::LogCapture log;
  EXPECT_EQ(with_lock(add)(2, 3), 5);
  EXPECT_EQ(run_fun_with_lock("add", add, 2, 3), 5);
  EXPECT_TRUE(log.text().empty());
}

TEST(WithLock, LooksUpTheLockAtEveryCallAndReleasesOnFailure) {
  auto lock = std::make_shared<CountingProcessLock>();
  bool held_inside = false;
  auto wrapped = with_lock([&] { held_inside = lock->held; });
  wrapped();  // made and called before any lock is installed
  EXPECT_FALSE(held_inside);

  InstalledLock installed(lock);
  wrapped();
  EXPECT_TRUE(held_inside);
  EXPECT_THROW(with_lock([] { throw ValueError("x"); })(), ValueError);
  // Two, not three: the call made before installation took no lock, the throwing one did and gave
  // it back.
  EXPECT_EQ(lock->locks, 2);
  EXPECT_EQ(lock->unlocks, 2);
  EXPECT_FALSE(lock->held);
}

TEST(WithLock, RunFunWithLockLogsStartAndNormalEnd) {
  InstalledLock installed(std::make_shared<CountingProcessLock>());
  test::LogCapture log;
  EXPECT_EQ(run_fun_with_lock("add", add, 1, 1), 2);
  EXPECT_TRUE(log.contains("Запуск add с lock"));
  EXPECT_TRUE(log.contains("Завершение add с lock"));

  test::LogCapture failing;
  EXPECT_THROW(run_fun_with_lock("bad", [] { throw ValueError("x"); }), ValueError);
  EXPECT_TRUE(failing.contains("Запуск bad с lock"));
  EXPECT_FALSE(failing.contains("Завершение bad с lock"));
}

TEST(FileLock, TwoOpensOfOneFileExcludeEachOther) {
  test::TempDir dir;
  FileLock first(dir / "run.lock");
  FileLock second(dir / "run.lock");
  first.lock();
  std::atomic<bool> taken{false};
  std::thread other([&] {
    second.lock();
    taken = true;
    second.unlock();
  });
  // Gives the other thread time to reach its blocking lock call.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(taken);
  // Must come before join, or both threads would wait forever.
  first.unlock();
  other.join();
  EXPECT_TRUE(taken);
}

TEST(FileLock, TakingItAgainOnTheSameThreadRaises) {
  test::TempDir dir;
  FileLock lock(dir / "run.lock");
  lock.lock();
  // The refused second call leaves the first hold in place, so one unlock is enough.
  EXPECT_THROW(lock.lock(), RuntimeError);
  lock.unlock();
  lock.lock();  // still usable
  lock.unlock();
}

TEST(FileLock, MissingFolderIsAnOSError) {
  EXPECT_THROW(FileLock("/nonexistent-folder-for-velto/run.lock"), OSError);
}

}  // namespace
}  // namespace velto
