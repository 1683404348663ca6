/*
 * Starts the running program again as a child process, ties it to the parent by a message channel
 * and tracks how it ends. start() fills pid_ and channel_ last, once the launch has succeeded.
 * reap() alone collects the exit result; is_alive(), terminate() and the destructor go through it.
 * exception() works from what was collected, so a child that died without a report shows no
 * failure until one of those calls has reaped it. The two platform halves define the same methods,
 * with pipes and a job object on Windows, and fork, exec and a socket pair on POSIX.
 */
#include "infrastructure/concurrency/new_process.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <cstdio>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/worker_mode.h"

#ifdef _WIN32
#include "core/process/windows_command_line.h"
#endif

namespace velto {
namespace {

#ifdef _WIN32

const std::wstring& own_executable() {
  static const std::wstring path = [] {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
      const DWORD size = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
      // A result equal to the buffer size means the path was cut off, so the buffer doubles (260,
      // 520, ...) until the path fits with room to spare.
      if (size < buffer.size()) return buffer.substr(0, size);
      buffer.resize(buffer.size() * 2);
    }
  }();
  return path;
}

std::string last_error_text(const char* what, const std::string& name) {
  return std::string(what) + name + " (код " + std::to_string(GetLastError()) + ")";
}

// Exit codes of 0xC0000000 and above are the system's exception codes (0xC0000005: access violation).
std::string exit_code_text(unsigned long code) {
  if (code >= 0xC0000000ul) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", code);
    return std::string("Исключение ") + hex;
  }
  return "Код завершения " + std::to_string(code);
}

// A job that kills its processes when its last handle closes: the parent's, at its end or crash.
HANDLE kill_on_close_job() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  // A job without this limit would outlive its handle and kill nothing, so it is dropped and null
  // returned.
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// The two pipe ends the child inherits, and only those (other threads may be starting programs too).
class InheritedHandles {
 public:
  explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    // This first call is expected to fail: it only stores the size needed. The second one
    // initialises the list in the allocated buffer.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    // The attribute keeps a pointer to the handle array, not a copy, so the array is a member that
    // lives as long as the list.
    ready_ = InitializeProcThreadAttributeList(list_, 1, 0, &size) &&
             UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                       handles_.size() * sizeof(HANDLE), nullptr, nullptr);
  }
  ~InheritedHandles() {
    if (list_) DeleteProcThreadAttributeList(list_);
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST list() const { return ready_ ? list_ : nullptr; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<char> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool ready_ = false;
};

// One direction of the channel: the pipe's ends, the child's end inheritable.
struct PipeEnds {
  HANDLE read = nullptr, write = nullptr;
};

// Both ends come out inheritable; start() takes that away from the parent's. On failure both are
// null, so testing the read end is enough.
PipeEnds inheritable_pipe() {
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
  PipeEnds ends;
  if (!CreatePipe(&ends.read, &ends.write, &security, 0)) return {};
  return ends;
}

#else

// The descriptor number of the channel inside the child.
constexpr int kChildChannelFd = 3;

const std::string& own_executable() {
  static const std::string path = text::path_text(std::filesystem::read_symlink("/proc/self/exe"));
  return path;
}

// Signal 11 gives "SIGSEGV"; a number without an abbreviation makes sigabbrev_np return null and
// is shown as a number.
std::string signal_name(int signal_number) {
  if (const char* abbrev = ::sigabbrev_np(signal_number)) return std::string("SIG") + abbrev;
  return "сигнал " + std::to_string(signal_number);
}

#endif

}  // namespace

NewProcess::NewProcess(std::string name, std::string target, bool daemon)
    : name_(std::move(name)), target_(std::move(target)), daemon_(daemon) {}

#ifdef _WIN32

NewProcess::~NewProcess() {
  if (started() && !reaped_) {
    // The job goes first, so that processes the child started end with it; reap(true) then waits
    // without a time limit.
    if (job_) TerminateJobObject(job_, 1);
    TerminateProcess(process_, 1);
    reap(true);
  }
  if (process_) CloseHandle(process_);
  // The job kills on close, so this also ends anything the child left running, even when the child
  // itself ended normally.
  if (job_) CloseHandle(job_);
}

void NewProcess::start() {
  const PipeEnds to_child = inheritable_pipe(), from_child = inheritable_pipe();
  const auto close_all = [&] {
    for (HANDLE h : {to_child.read, to_child.write, from_child.read, from_child.write})
      if (h) CloseHandle(h);
  };
  if (!to_child.read || !from_child.read) {
    close_all();
    throw OSError(last_error_text("Не удалось создать канал процесса ", name_));
  }
  // The parent's ends stay in the parent.
  SetHandleInformation(to_child.write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(from_child.read, HANDLE_FLAG_INHERIT, 0);

  // An inherited handle has the same value in the child, so the numbers travel as decimal text,
  // read end first: 0x1A4 and 0x1B0 become "420:432".
  const std::wstring handles = std::to_wstring(reinterpret_cast<std::uintptr_t>(to_child.read)) + L":" +
                               std::to_wstring(reinterpret_cast<std::uintptr_t>(from_child.write));
  // Kept in a non-const string because CreateProcessW may write into the command line it is given.
  std::wstring command_line = process::windows_command_line(
      {own_executable(), text::to_path(kWorkerSwitch).wstring(), text::to_path(target_).wstring(), handles});

  const InheritedHandles inherited({to_child.read, from_child.write});
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = inherited.list();
  DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED;
  // The flag and the larger cb go together: without a list, both fall back to the plain
  // STARTUPINFOW form.
  if (startup.lpAttributeList) flags |= EXTENDED_STARTUPINFO_PRESENT;
  else startup.StartupInfo.cb = sizeof startup.StartupInfo;

  HANDLE job = kill_on_close_job();
  // Only a daemon child depends on the job for its end; another child starts without one.
  if (!job && daemon_) {
    close_all();
    throw OSError(last_error_text("Не удалось создать задание Windows для процесса ", name_));
  }
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(own_executable().c_str(), command_line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                      &startup.StartupInfo, &info)) {
    // The text is built before the handles are closed, since the clean-up calls may change the
    // last error.
    const std::string text = last_error_text("Не удалось запустить процесс ", name_);
    close_all();
    if (job) CloseHandle(job);
    throw OSError(text);
  }
  // Assigned while suspended, so that nothing the child starts escapes the job.
  if (job && !AssignProcessToJobObject(job, info.hProcess)) {
    const std::string text = last_error_text("Не удалось включить в задание Windows процесс ", name_);
    // The child is still suspended here, so it ends without having run any of its own code.
    TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    CloseHandle(job);
    close_all();
    throw OSError(text);
  }
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  // The child holds its own copies now; ours would keep its pipes from ever breaking.
  CloseHandle(to_child.read);
  CloseHandle(from_child.write);
  process_ = info.hProcess;
  job_ = job;
  pid_ = static_cast<long>(info.dwProcessId);
  // The channel now owns the parent's two ends, so close_all must not run after this point.
  channel_ = MessageChannel(from_child.read, to_child.write);
}

bool NewProcess::reap(bool wait) {
  if (reaped_) return true;
  // A zero time-out only polls; false tells the caller that the child is still running.
  if (WaitForSingleObject(process_, wait ? INFINITE : 0) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  exit_code_ = code;
  reaped_ = true;
  return true;
}

void NewProcess::terminate(double wait_seconds) {
  if (!is_alive()) return;
  // Reached only by a child that was still running, so one that had already crashed keeps its
  // failure in exception().
  terminated_ = true;
  // The batch: the child and whatever it started.
  if (job_) TerminateJobObject(job_, 1);
  TerminateProcess(process_, 1);
  // The wait is bounded: 1.5 seconds gives 1500 ms. A child not gone by then stays unreaped for a
  // later call or the destructor.
  WaitForSingleObject(process_, static_cast<DWORD>(wait_seconds * 1000));
  reap(false);
}

#else

NewProcess::~NewProcess() {
  if (started() && !reaped_) {
    ::kill(static_cast<pid_t>(pid_), SIGKILL);
    // Without this wait the killed child would remain as a zombie.
    reap(true);
  }
}

void NewProcess::start() {
  int ends[2];
  // Close-on-exec keeps both ends out of programs that other threads start meanwhile; the child
  // makes its own end inheritable again after the fork.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw OSError(std::string("Не удалось создать канал процесса: ") + std::strerror(errno));

  // Everything the child needs is prepared before fork: after it only system calls are safe.
  const std::string& exe = own_executable();
  const std::string fd_text = std::to_string(kChildChannelFd);
  // The array only points to the strings, so exe, target_ and fd_text must stay alive up to execv,
  // which also needs the closing null.
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>(kWorkerSwitch),
                          const_cast<char*>(target_.c_str()), const_cast<char*>(fd_text.c_str()), nullptr};
  const pid_t parent = ::getpid();
  const bool daemon = daemon_;

  const pid_t pid = ::fork();
  if (pid < 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    throw OSError(std::string("Не удалось запустить процесс ") + name_ + ": " + std::strerror(error));
  }
  if (pid == 0) {
    // dup2 onto the same number does nothing and would leave close-on-exec set, so that case
    // clears the flag directly. Otherwise, with ends[1] at 7, descriptor 3 becomes the copy and
    // close_range closes 7 with everything else from 4 up.
    if (ends[1] == kChildChannelFd)
      ::fcntl(kChildChannelFd, F_SETFD, 0);
    else
      ::dup2(ends[1], kChildChannelFd);  // the copy is inherited across exec
    ::close_range(kChildChannelFd + 1, ~0u, 0);
    if (daemon) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The death signal covers only a parent that ends after prctl; if it ended between the fork
      // and that call, the parent id has already changed and the child leaves by itself.
      if (::getppid() != parent) ::_exit(127);
    }
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  // With the child's end closed in the parent, the child's exit shows on the channel as a closed
  // peer.
  pid_ = pid;
  channel_ = MessageChannel(ends[0]);
}

bool NewProcess::reap(bool wait) {
  if (reaped_) return true;
  for (;;) {
    const pid_t got = ::waitpid(static_cast<pid_t>(pid_), &wait_status_, wait ? 0 : WNOHANG);
    if (got == pid_) break;
    // Zero comes only with WNOHANG and means that the child is still running.
    if (got == 0) return false;
    if (errno == EINTR) continue;
    wait_status_ = 0;  // not our child any more (SIGCHLD ignored elsewhere): nothing to learn
    break;
  }
  reaped_ = true;
  return true;
}

void NewProcess::terminate(double wait_seconds) {
  if (!is_alive()) return;
  terminated_ = true;
  ::kill(static_cast<pid_t>(pid_), SIGKILL);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait_seconds);
  // waitpid takes no time-out, so the child is polled every 2 ms. The reap comes before the clock
  // test, so even a wait of 0 checks once.
  while (!reap(false) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

#endif

bool NewProcess::is_alive() { return started() && !reap(false); }

void NewProcess::set_report(std::optional<ErrorDescription> failure) {
  // A report without a failure counts too: it keeps exception() from judging the child by its exit
  // status.
  reported_ = true;
  failure_ = std::move(failure);
}

std::optional<ErrorDescription> NewProcess::exception() const {
  // The exit status is consulted only for a reaped child that sent no report and was not ended by
  // terminate(); otherwise the answer is the stored failure, if there is one.
  if (reported_ || !reaped_ || terminated_) return failure_;
  ErrorDescription lost;
#ifdef _WIN32
  lost.type = exit_code_text(exit_code_);
#else
  // A child killed by signal 9 gives "SIGKILL"; one that left with exit(3) gives code 3.
  lost.type = WIFSIGNALED(wait_status_) ? signal_name(WTERMSIG(wait_status_))
                                        : "Код завершения " + std::to_string(WEXITSTATUS(wait_status_));
#endif
  lost.message = "Процесс завершился, не передав отчёт о выполнении.";
  return lost;
}

}  // namespace velto
