// The one runner of outside programs: captured streams, exit codes, the time-out that stops the
// program's whole process group.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/error/error.h"
#include "core/process/external_program.h"
#include "core/text/path_text.h"
#include "support/temp_dir.h"

namespace velto::process {
namespace {

using namespace std::chrono_literals;

// value() throws when there is no sh on the search path, so a test ends there instead of running
// an empty name.
std::string shell() { return text::path_text(find_on_search_path("sh").value()); }

// Stopped: no such process, or a zombie that nobody has reaped yet.
bool stopped(pid_t pid) {
  // Signal 0 delivers nothing; it just asks whether the process can be reached.
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string id, name, state;
  // The first three fields are the id, the name in brackets and the state. Reading by blanks works
  // as long as the name has none. Without such a file the state stays empty and the process counts
  // as running.
  stat >> id >> name >> state;
  return state == "Z";
}

TEST(ExternalProgram, CapturesBothStreamsAndTheExitCode) {
  // The word after the script becomes $0 of the shell, which this script does not use.
  const auto run = run_program({shell(), "-c", "echo вывод; echo ошибка >&2; exit 3", "ignored"}, 10s);
  ASSERT_FALSE(run.timed_out());
  EXPECT_EQ(*run.exit_code, 3);
  EXPECT_EQ(run.output, "вывод\n");
  EXPECT_EQ(run.errors, "ошибка\n");
  // Here "sh" is $0, so "$@" starts at "a b"; printf repeats its format for each argument and ends
  // each one with "|".
  const auto quoted = run_program({shell(), "-c", "printf '%s|' \"$@\"", "sh", "a b", "$HOME", ";rm -rf /"}, 10s);
  EXPECT_EQ(quoted.output, "a b|$HOME|;rm -rf /|") << "arguments reach the program as they are, no shell in between";
}

TEST(ExternalProgram, TimeOutStopsTheWholeGroup) {
  velto::test::TempDir dir;
  const auto pid_file = dir / "pid";
  const auto started = std::chrono::steady_clock::now();
  // The shell starts a sleep in the background, writes its id to the file and waits, so at the
  // time-out both processes are alive.
  const auto run = run_program(
      {shell(), "-c", "sleep 30 & echo $! > \"$1\"; wait", "sh", text::path_text(pid_file)}, 500ms);
  EXPECT_TRUE(run.timed_out());
  // The sleep inherits the output streams. If the shell alone were stopped, reading them to their
  // end could take the full 30 seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  const pid_t child = std::stoi(velto::test::read_file(pid_file));
  bool gone = false;
  // A stopped process may take a moment to disappear: up to 50 checks, 20 ms apart.
  for (int i = 0; i < 50 && !gone; ++i) {
    gone = stopped(child);
    if (!gone) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(gone) << "the program's own child is stopped too";
}

TEST(ExternalProgram, TheProgramDiesWithTheProcessThatRunsIt) {
  velto::test::TempDir dir;
  const auto pid_file = dir / "pid";
  const std::string sh = shell();
  const pid_t runner = ::fork();
  ASSERT_GE(runner, 0);
  if (runner == 0) {
    // exec keeps the process id, so the id written by the shell is that of the sleep. The limit of
    // 60 s is longer than the sleep, so the time-out cannot be what ends it.
    run_program({sh, "-c", "echo $$ > \"$1\"; exec sleep 30", "sh", text::path_text(pid_file)}, 60s);
    ::_exit(0);
  }
  std::string pid_text;
  // Waits up to 5 s (250 times 20 ms) for the newline, which shows that the id is written
  // completely.
  for (int i = 0; i < 250 && pid_text.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(20ms);
    std::ifstream in(pid_file);
    // Reading up to a zero character keeps the newline in the text; the default delimiter would
    // drop it and the loop would never see it.
    std::getline(in, pid_text, '\0');
  }
  ASSERT_NE(pid_text.find('\n'), std::string::npos) << "the program never started";
  const pid_t program = std::stoi(pid_text);
  ::kill(runner, SIGKILL);  // as a run's process killed by the user or the system
  // SIGKILL cannot be caught, so the runner has no chance to stop its program on the way out.
  int status = 0;
  ::waitpid(runner, &status, 0);
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = stopped(program);
    if (!gone) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(gone) << "the program goes on after the process that ran it was killed";
  // A survivor is ended here so that it does not outlast the test.
  if (!gone) ::kill(program, SIGKILL);
}

TEST(ExternalProgram, MissingProgramsAreErrorsOrNothing) {
  // Running a missing program throws, and an empty argument list is a different error; looking a
  // name up returns nothing instead of throwing.
  EXPECT_THROW(run_program({"/нет/такой/программы"}, 1s), OSError);
  EXPECT_THROW(run_program({}, 1s), ValueError);
  EXPECT_FALSE(find_on_search_path("нет-такой-программы-velto"));
  EXPECT_FALSE(find_on_search_path(""));
}

}  // namespace
}  // namespace velto::process
