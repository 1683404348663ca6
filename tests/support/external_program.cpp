#include "support/external_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "core/office/export/libreoffice.h"
#include "core/text/strings.h"
#include "support/temp_dir.h"

extern char** environ;

namespace velto::test {

std::optional<std::filesystem::path> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  for (const std::string& folder : text::split(path, ":")) {
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

namespace {

// Runs argv with its standard output into `output` (discarded when empty) and its errors discarded.
std::optional<int> run_with_output(const std::vector<std::string>& argv, std::chrono::seconds timeout,
                                   const std::filesystem::path& output) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.empty() ? "/dev/null" : output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A process group of its own, so that a time-out ends what the program started too (LibreOffice runs
  // its work in a child of its own).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return std::nullopt;

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

std::optional<int> run_program(const std::vector<std::string>& argv, std::chrono::seconds timeout) {
  return run_with_output(argv, timeout, {});
}

std::optional<std::string> program_output(const std::vector<std::string>& argv, std::chrono::seconds timeout) {
  TempDir dir("velto-output");
  const auto output = dir / "stdout.txt";
  const auto code = run_with_output(argv, timeout, output);
  if (!code || *code != 0) return std::nullopt;
  return read_file(output);
}

std::optional<std::filesystem::path> convert_with_libreoffice(const std::filesystem::path& document,
                                                              const std::filesystem::path& out_dir) {
  std::filesystem::path converted = out_dir / document.filename();
  converted.replace_extension(".pdf");
  try {
    return libreoffice_to_pdf(document, converted, {.timeout = std::chrono::seconds(120)});
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace velto::test
