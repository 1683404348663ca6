// The tests' runner of outside programs: a program that runs past its time-out is ended together with
// the processes it started, so a hung converter leaves nothing behind.
#include "support/external_program.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace velto::test {
namespace {

// Whether the process still runs (a zombie has ended).
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

TEST(RunProgram, ATimeOutEndsTheProgramAndWhatItStarted) {
  TempDir dir;
  const auto pid_file = dir / "child.pid";
  const auto code =
      run_program({"sh", "-c", "sleep 60 & echo $! > '" + pid_file.string() + "'; wait"}, std::chrono::seconds(1));
  EXPECT_FALSE(code.has_value());

  const pid_t child = static_cast<pid_t>(std::stol(read_file(pid_file)));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (running(child) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(running(child));
  if (running(child)) ::kill(child, SIGKILL);

  EXPECT_EQ(run_program({"sh", "-c", "exit 4"}, std::chrono::seconds(10)), 4);
}

}  // namespace
}  // namespace velto::test
