// The process pool as it runs on Windows: children started with CreateProcessW over pipes, a child
// that dies without its report failing the run, and a killed parent taking its children with it
// through their job object. Built for Windows and run under Wine by tools/windows_compile_check.py.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/new_process.h"
#include "infrastructure/concurrency/process_failure_error.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/concurrency/worker_mode.h"
#include "infrastructure/concurrency/worker_targets.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;

// The named argument of the pid file a child writes: "<own pid> <grandchild pid>".
constexpr const char* kPidFile = "pid_file";
// This program started with it only sleeps.
constexpr const wchar_t* kSleepSwitch = L"--sleep-for-a-while";

std::string text_arg(const NamedArgs& args, const char* key) { return std::get<std::string>(args.at(key)); }

void register_pool_targets() {
  worker_targets::add("stores", [](const std::string& path, IExchange&, IResults& results,
                                   const std::shared_ptr<InterProcessLock>&, const NamedArgs&) {
    results.store(path, {{"pid", Value(static_cast<std::int64_t>(GetCurrentProcessId()))}});
  });
  worker_targets::add("throws", [](const std::string&, IExchange&, IResults&, const std::shared_ptr<InterProcessLock>&,
                                   const NamedArgs&) { throw RuntimeError("Модель повреждена"); });
  worker_targets::add("sleeps", [](const std::string&, IExchange&, IResults&, const std::shared_ptr<InterProcessLock>&,
                                   const NamedArgs&) { std::this_thread::sleep_for(120s); });
  // Starts a program of its own (this program sleeping, as an outside program of a task would run)
  // that knows nothing of the pool, tells both pids through a file and sleeps until killed.
  worker_targets::add("starts_a_program", [](const std::string&, IExchange&, IResults&,
                                             const std::shared_ptr<InterProcessLock>&, const NamedArgs& args) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = std::wstring(L"\"") + self + L"\" " + kSleepSwitch;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info))
      throw RuntimeError("the program did not start");
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    const std::string pid_file = text_arg(args, kPidFile);
    {
      std::ofstream out(text::to_path(pid_file + ".part"));
      out << GetCurrentProcessId() << ' ' << info.dwProcessId << '\n';
    }
    stdfs::rename(text::to_path(pid_file + ".part"), text::to_path(pid_file));
    std::this_thread::sleep_for(120s);
  });
}

class PoolUnderWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = stdfs::temp_directory_path() / ("velto-pool-" + std::to_string(GetCurrentProcessId()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    stdfs::remove_all(folder_, ignored);
  }

  PoolOptions options(int at_once) const {
    PoolOptions opts;
    opts.count_process = at_once;
    opts.run_folder = folder_;
    return opts;
  }
  std::vector<stdfs::path> models(int count) const {
    std::vector<stdfs::path> files;
    for (int i = 1; i <= count; ++i) files.push_back(folder_ / text::to_path("Модель " + std::to_string(i) + ".rg2"));
    return files;
  }

  stdfs::path folder_;
};

bool process_ends_within(DWORD pid, std::chrono::milliseconds wait) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!process) return true;  // already gone
  const bool ended = WaitForSingleObject(process, static_cast<DWORD>(wait.count())) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

TEST_F(PoolUnderWindows, ChildrenRunInProcessesOfTheirOwnAndStoreTheirResults) {
  const auto files = models(3);
  const PoolResult run = RunMultiprocessing::execute(files, "stores", options(2));
  ASSERT_EQ(run.results.size(), 3u);
  for (const auto& file : files) {
    const auto& stored = run.results.at(text::path_text(file));
    EXPECT_NE(std::get<std::int64_t>(stored.at("pid")), static_cast<std::int64_t>(GetCurrentProcessId()));
  }
}

TEST_F(PoolUnderWindows, AChildsExceptionFailsTheRunWithItsMessage) {
  try {
    RunMultiprocessing::execute(models(1), "throws", options(1));
    FAIL() << "the run did not fail";
  } catch (const ProcessFailureError& error) {
    EXPECT_NE(std::string(error.what()).find("Модель повреждена"), std::string::npos) << error.what();
  }
}

// The run is started in a thread; the test kills its child as a crash would and expects the run to
// fail at once, and the program the child started to be gone with the run (the child's job is
// closed with it, and kills what is left in it).
TEST_F(PoolUnderWindows, AKilledChildFailsTheRunAndTakesItsChildrenAlong) {
  const stdfs::path pid_file = folder_ / "pids.txt";
  PoolOptions opts = options(1);
  opts.named_args[kPidFile] = Value(text::path_text(pid_file));
  std::optional<std::string> failure;
  std::thread run([&] {
    try {
      RunMultiprocessing::execute(models(1), "starts_a_program", opts);
    } catch (const ProcessFailureError& error) {
      failure = error.what();
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!stdfs::exists(pid_file) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(stdfs::exists(pid_file));
  DWORD child = 0, grandchild = 0;
  std::ifstream(pid_file) >> child >> grandchild;
  ASSERT_NE(child, 0u);
  ASSERT_NE(grandchild, 0u);
  EXPECT_FALSE(process_ends_within(grandchild, 0ms));

  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, child);
  ASSERT_NE(process, nullptr);
  const auto killed = std::chrono::steady_clock::now();
  TerminateProcess(process, 9);
  CloseHandle(process);
  run.join();
  EXPECT_LT(std::chrono::steady_clock::now() - killed, 10s);
  ASSERT_TRUE(failure.has_value()) << "the run did not fail";
  EXPECT_NE(failure->find("Код завершения 9"), std::string::npos) << *failure;
  EXPECT_TRUE(process_ends_within(grandchild, 10s)) << "the program started by the child outlived the run";
}

TEST_F(PoolUnderWindows, TerminatingAChildEndsIt) {
  NewProcess child("1_sleeps", "sleeps");
  child.start();
  EXPECT_TRUE(child.is_alive());
  child.terminate(5.0);
  EXPECT_FALSE(child.is_alive());
  EXPECT_TRUE(child.terminated_by_pool());
  EXPECT_FALSE(child.exception().has_value());
}

}  // namespace
}  // namespace velto

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--sleep-for-a-while") {
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 0;
  }
  velto::run_worker_if_requested(argc, argv, {velto::register_pool_targets});
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
