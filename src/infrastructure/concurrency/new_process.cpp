#include "infrastructure/concurrency/new_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/worker_mode.h"

namespace velto {
namespace {

// The descriptor number of the channel inside the child.
constexpr int kChildChannelFd = 3;

const std::string& own_executable() {
  static const std::string path = text::path_text(std::filesystem::read_symlink("/proc/self/exe"));
  return path;
}

std::string signal_name(int signal_number) {
  if (const char* abbrev = ::sigabbrev_np(signal_number)) return std::string("SIG") + abbrev;
  return "сигнал " + std::to_string(signal_number);
}

}  // namespace

NewProcess::NewProcess(std::string name, std::string target, bool daemon)
    : name_(std::move(name)), target_(std::move(target)), daemon_(daemon) {}

NewProcess::~NewProcess() {
  if (started() && !reaped_) {
    ::kill(pid_, SIGKILL);
    reap(true);
  }
}

void NewProcess::start() {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw OSError(std::string("Не удалось создать канал процесса: ") + std::strerror(errno));

  // Everything the child needs is prepared before fork: after it only system calls are safe.
  const std::string& exe = own_executable();
  const std::string fd_text = std::to_string(kChildChannelFd);
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>(kWorkerSwitch),
                          const_cast<char*>(target_.c_str()), const_cast<char*>(fd_text.c_str()), nullptr};
  const pid_t parent = ::getpid();
  const bool daemon = daemon_;

  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    throw OSError(std::string("Не удалось запустить процесс ") + name_ + ": " + std::strerror(error));
  }
  if (pid == 0) {
    if (ends[1] == kChildChannelFd)
      ::fcntl(kChildChannelFd, F_SETFD, 0);
    else
      ::dup2(ends[1], kChildChannelFd);  // the copy is inherited across exec
    ::close_range(kChildChannelFd + 1, ~0u, 0);
    if (daemon) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
    }
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  pid_ = pid;
  channel_ = MessageChannel(ends[0]);
}

bool NewProcess::reap(bool wait) {
  if (reaped_) return true;
  for (;;) {
    const pid_t got = ::waitpid(pid_, &wait_status_, wait ? 0 : WNOHANG);
    if (got == pid_) break;
    if (got == 0) return false;
    if (errno == EINTR) continue;
    wait_status_ = 0;  // not our child any more (SIGCHLD ignored elsewhere): nothing to learn
    break;
  }
  reaped_ = true;
  return true;
}

bool NewProcess::is_alive() { return started() && !reap(false); }

void NewProcess::terminate(double wait_seconds) {
  if (!is_alive()) return;
  terminated_ = true;
  ::kill(pid_, SIGKILL);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait_seconds);
  while (!reap(false) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void NewProcess::set_report(std::optional<ErrorDescription> failure) {
  reported_ = true;
  failure_ = std::move(failure);
}

std::optional<ErrorDescription> NewProcess::exception() const {
  if (reported_ || !reaped_ || terminated_) return failure_;
  ErrorDescription lost;
  lost.type = WIFSIGNALED(wait_status_) ? signal_name(WTERMSIG(wait_status_))
                                        : "Код завершения " + std::to_string(WEXITSTATUS(wait_status_));
  lost.message = "Процесс завершился, не передав отчёт о выполнении.";
  return lost;
}

}  // namespace velto
