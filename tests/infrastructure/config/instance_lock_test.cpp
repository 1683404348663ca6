// Two processes on one base folder: this test program started again holds the folder's lock, as a
// running program does, on Linux and on Windows alike.
#include "infrastructure/config/instance_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "core/process/environment.h"
#include "core/process/external_program.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/config/source_tree.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kHolderFolder = "VELTO_TEST_INSTANCE_HOLDER";
constexpr const char* kStopFile = "holder.stop";

std::string file_text(const stdfs::path& file) {
  std::error_code error;
  if (!stdfs::is_regular_file(file, error)) return {};
  return std::string(text::strip(test::read_file(file)));
}

bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// The second process: takes the lock of the folder it is given, holds it until told to stop, then ends
// as a crash would, without letting go of anything itself.
TEST(InstanceLockHolder, DISABLED_HoldsTheBaseFolderUntilToldToStop) {
  const auto folder = process::environment_variable(kHolderFolder);
  if (!folder) GTEST_SKIP() << "started only by the two-process test below";
  const stdfs::path base = text::to_path(*folder);
  const auto lock = InstanceLock::acquire(base, 0ms);
  ASSERT_TRUE(lock);
  if (!wait_for([&] { return stdfs::exists(base / kStopFile); }, 60s)) std::_Exit(2);
  std::_Exit(0);
}

TEST(InstanceLock, SecondProcessIsRefusedNamingTheHolderAndADeadHolderKeepsNobodyOut) {
  test::TempDir base;
  const stdfs::path pid_file = base / InstanceLock::PID_FILE;
  process::ProgramRun holder_run;
  std::thread holder;
  {
    const test::ScopedEnv holder_folder(kHolderFolder, text::path_text(base.path()));
    holder = std::thread([&holder_run] {
      holder_run = process::run_program({text::path_text(executable_path()), "--gtest_also_run_disabled_tests",
                                         "--gtest_filter=InstanceLockHolder.*"},
                                        90s);
    });
    // The holder names itself once it has the lock.
    ASSERT_TRUE(wait_for([&] { return !file_text(pid_file).empty(); }, 60s)) << "the holder did not start";
  }
  const std::string holder_id = file_text(pid_file);
  try {
    (void)InstanceLock::acquire(base.path(), 300ms);
    ADD_FAILURE() << "the second process took the lock";
  } catch (const InstanceRunningError& e) {
    EXPECT_EQ(std::string(e.what()), "Программа уже запущена с базовой папкой " + text::path_text(base.path()) +
                                         " (процесс " + holder_id + "). Закройте её, прежде чем запускать программу снова.");
  }
  EXPECT_EQ(file_text(pid_file), holder_id);

  test::write_file(base / kStopFile, "");
  holder.join();
  ASSERT_EQ(holder_run.exit_code, 0) << holder_run.output << holder_run.errors;
  // The dead holder left its files; the system let go of its lock.
  EXPECT_EQ(file_text(pid_file), holder_id);
  {
    const auto lock = InstanceLock::acquire(base.path(), 0ms);
    ASSERT_TRUE(lock);
    EXPECT_NE(file_text(pid_file), holder_id);
  }
  EXPECT_FALSE(stdfs::exists(pid_file));
}

}  // namespace
}  // namespace velto
