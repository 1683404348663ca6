#include "soffice.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace velto::xlsx::test {

bool soffice_available() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

bool soffice_convert(const std::string& filter, const std::vector<std::filesystem::path>& files,
                     const std::filesystem::path& out_dir, const std::filesystem::path& profile_dir) {
  std::vector<std::string> args = {"soffice", "-env:UserInstallation=file://" + profile_dir.string(), "--headless",
                                   "--norestore", "--convert-to", filter, "--outdir", out_dir.string()};
  for (const auto& f : files) args.push_back(f.string());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    setpgid(0, 0);
    if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace velto::xlsx::test
