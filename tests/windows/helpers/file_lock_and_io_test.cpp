// The run's file lock and the file writes that go through a temporary file, on Windows.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/concurrency/file_lock.h"
#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

// Starts from an empty folder whatever an earlier run left behind, which the count of entries in
// the atomic write test relies on.
std::filesystem::path fresh_folder(const char* name) {
  const auto folder = std::filesystem::temp_directory_path() / text::to_path(name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(WindowsFileLock, TwoOpensOfTheLockFileExcludeEachOther) {
  const auto file = fresh_folder("velto блокировка") / "lock";
  FileLock first(file);
  // A second object of its own, so the exclusion is tested between two opens of the file and not
  // inside one shared object.
  FileLock second(file);
  first.lock();
  std::atomic<bool> second_has_it{false};
  std::thread other([&] {
    second.lock();
    second_has_it = true;
    second.unlock();
  });
  // Gives the other thread time to take the lock wrongly; without the wait the check could pass
  // before it had even tried.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(second_has_it) << "the second open took the lock while the first held it";
  // Must come before the join: the other thread waits for this lock and would never end.
  first.unlock();
  other.join();
  EXPECT_TRUE(second_has_it);
  // Free again for the first.
  first.lock();
  first.unlock();
}

TEST(WindowsFileLock, TakingItTwiceOnOneThreadRaisesAndAMissingFolderFails) {
  const auto folder = fresh_folder("velto lock twice");
  FileLock lock(folder / "lock");
  lock.lock();
  EXPECT_THROW(lock.lock(), RuntimeError);
  lock.unlock();
  // The constructor itself fails here, before any call of lock().
  EXPECT_THROW(FileLock(folder / "нет такой папки" / "lock"), OSError);
}

TEST(WindowsFileIo, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  const auto folder = fresh_folder("velto запись");
  const auto file = folder / text::to_path("Задание.calc");
  fs::write_file_atomically(file, "первый");
  fs::write_file_atomically(file, "второй\r\nтекст");
  EXPECT_EQ(fs::read_file_bytes(file), "второй\r\nтекст");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
  // One entry means the target alone; a temporary left beside it would make two.
  EXPECT_EQ(entries, 1);
  EXPECT_THROW(fs::read_file_bytes(folder / "нет.calc"), FileNotFoundError);
}

}  // namespace
}  // namespace velto
