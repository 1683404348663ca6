/*
 * Finds programs on the search path and runs one to its end or to a timeout, returning its exit
 * code and both output streams. run_program creates two temporary files, run_captured starts the
 * child with its output directed into them and waits, and the files are read back once it has
 * returned. On Windows a job object ties the child and its descendants to this process; elsewhere
 * a process group and a parent-death signal are used. A program that cannot be started is an
 * OSError, while a timeout is a normal return with exit_code left at its initial value.
 */
#include "core/process/external_program.h"

#include "core/error/error.h"
#include "core/process/environment.h"
#include "core/process/windows_command_line.h"
#include "core/text/path_text.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;
#endif

namespace velto::process {
namespace {

#ifdef _WIN32
constexpr char kPathSeparator = ';';
#else
constexpr char kPathSeparator = ':';
#endif

// A captured stream: an anonymous temporary file, so that a talkative program never blocks on a full pipe.
class CaptureFile {
 public:
  CaptureFile() : file_(open_temporary()) {
    // After a throw here the destructor does not run, so fclose never sees a null pointer.
    if (!file_) throw OSError("Не удалось создать временный файл для вывода программы");
  }
  ~CaptureFile() { std::fclose(file_); }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  std::FILE* file() const { return file_; }

  static std::FILE* open_temporary() {
#ifdef _WIN32
    // tmpfile() of the Windows runtime writes into the root of the drive; "D" removes the file at close.
    static std::atomic<unsigned> counter{0};
    // The process id separates concurrent processes and the counter separates the files of one
    // process, across threads too.
    const auto path = std::filesystem::temp_directory_path() /
                      ("velto-output-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
    return _wfopen(path.c_str(), L"w+bD");
#else
    return std::tmpfile();
#endif
  }

  std::string text() const {
    std::string out;
    // The stream stands wherever writing ended, so reading has to start from the beginning.
    std::rewind(file_);
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) out.append(buffer, n);
    return out;
  }

 private:
  std::FILE* file_;
};

#ifdef _WIN32

std::wstring wide(const std::string& utf8) { return text::to_path(utf8).wstring(); }

HANDLE inheritable(std::FILE* file) {
  // The handle still belongs to the FILE and is closed with it; it must not be closed separately.
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

ProgramRun run_captured(const std::vector<std::string>& argv, std::chrono::milliseconds timeout, CaptureFile& out,
                        CaptureFile& err) {
  std::wstring command_line;
  // Windows passes a program one command line and not an array, so the arguments are joined with
  // quoting.
  for (const std::string& arg : argv) append_windows_argument(command_line, wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = inheritable(out.file());
  startup.hStdError = inheritable(err.file());
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // Closing the last handle of the job kills what runs in it, and the system closes that handle if
  // this process dies. Without a job the code goes on, so each later use checks for null.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  PROCESS_INFORMATION info{};
  const std::wstring program = wide(argv.front());
  // The buffer is passed through data() because CreateProcessW may write into it. The child starts
  // suspended so that it is in the job before it can start processes of its own.
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup, &info)) {
    // Read before CloseHandle, which could replace the error code.
    const DWORD code = GetLastError();
    if (job) CloseHandle(job);
    throw OSError("Не удалось запустить программу " + argv.front() + " (код " + std::to_string(code) + ")");
  }
  if (job) AssignProcessToJobObject(job, info.hProcess);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  ProgramRun run;
  if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    run.exit_code = static_cast<int>(code);
  } else {
    // Ending the job also takes the child's descendants; TerminateProcess covers the case without
    // a job.
    if (job) TerminateJobObject(job, 1);
    TerminateProcess(info.hProcess, 1);
    // Termination is asynchronous, so this waits until the process is gone before the output is
    // read.
    WaitForSingleObject(info.hProcess, INFINITE);
  }
  CloseHandle(info.hProcess);
  if (job) CloseHandle(job);
  return run;
}

#else

ProgramRun run_captured(const std::vector<std::string>& argv, std::chrono::milliseconds timeout, CaptureFile& out,
                        CaptureFile& err) {
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the call. The array is built before the fork
  // because allocating memory in the child would not be async-signal-safe.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  const int out_fd = ::fileno(out.file()), err_fd = ::fileno(err.file());
  // The child reports a failed exec through this pipe, which a successful exec closes.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) throw OSError(std::string("Не удалось создать канал: ") + std::strerror(errno));
  // Taken before the fork for the child's check of its parent.
  const pid_t parent = ::getpid();
  // fork rather than posix_spawn: the program must die with us (a killed run leaves no converter writing
  // into its folder), as the pool's children do. Only async-signal-safe calls before exec.
  const pid_t pid = ::fork();
  if (pid < 0) {
    // Saved first, since the close calls may change errno.
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    throw OSError("Не удалось запустить программу " + argv.front() + ": " + std::strerror(error));
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal will come; a changed parent id
    // reveals that.
    if (::getppid() != parent) ::_exit(127);
    const int in_fd = ::open("/dev/null", O_RDONLY);
    // dup2 gives copies that stay open across exec. If any step fails, exec is skipped and errno
    // is reported below.
    if (in_fd >= 0 && ::dup2(in_fd, STDIN_FILENO) >= 0 && ::dup2(out_fd, STDOUT_FILENO) >= 0 &&
        ::dup2(err_fd, STDERR_FILENO) >= 0) {
      // A descriptor of 0 to 2 is one of the standard streams by now, and closing it would lose
      // that stream.
      if (out_fd > STDERR_FILENO) ::close(out_fd);
      if (err_fd > STDERR_FILENO) ::close(err_fd);
      ::close(in_fd);
      ::execve(args[0], args.data(), environ);
    }
    // Reached only on failure, as a successful execve does not return.
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // also here, so the group exists before any kill(-pid) below
  ::close(report[1]);
  int exec_error = 0;
  ssize_t got;
  // Waits until the child has either started the program or failed. The parent's write end had to
  // be closed first, or a successful exec would never show as end of file; an interrupted read is
  // repeated.
  while ((got = ::read(report[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == sizeof exec_error) {
    int status = 0;
    // Collects the child, which is exiting with 127, so that no zombie remains.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    throw OSError("Не удалось запустить программу " + argv.front() + ": " + std::strerror(exec_error));
  }

  // The steady clock keeps the timeout right when the system time is changed.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  ProgramRun run;
  for (;;) {
    int status = 0;
    // Polls without blocking, about every 20 ms. The exit is checked before the deadline, so a
    // program found finished keeps its exit code even if the time has just run out.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A normal exit gives the program's own code; death by a signal gives 128 plus its number,
      // so SIGKILL (9) gives 137.
      run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      return run;
    }
    if (done < 0 && errno != EINTR) throw OSError(std::string("Ошибка ожидания программы: ") + std::strerror(errno));
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      // The killed child still has to be collected; exit_code is left unset by this path.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

#endif

}  // namespace

bool is_executable(const std::filesystem::path& candidate) {
#ifdef _WIN32
  std::error_code error;
  // The overload with an error code returns false for an unreadable path where the other would
  // throw.
  return std::filesystem::is_regular_file(candidate, error);
#else
  // For a directory X_OK means permission to enter it, so directories are ruled out separately.
  return ::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate);
#endif
}

std::optional<std::filesystem::path> find_on_search_path(std::string_view name) {
  const auto path = environment_variable("PATH");
  if (!path || name.empty()) return std::nullopt;
  std::string_view rest(*path);
  while (!rest.empty()) {
    // Without a further separator substr takes the rest and the loop ends after it. "/a::/b" tries
    // /a, skips the empty entry and tries /b; the first match wins.
    const auto separator = rest.find(kPathSeparator);
    const std::string_view folder = rest.substr(0, separator);
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    if (folder.empty()) continue;
    const std::filesystem::path candidate = text::to_path(folder) / text::to_path(name);
    if (is_executable(candidate)) return candidate;
#ifdef _WIN32
    auto with_extension = candidate;
    // Tried after the bare name, so "tool" also finds "tool.exe" in the same folder.
    with_extension += ".exe";
    if (is_executable(with_extension)) return with_extension;
#endif
  }
  return std::nullopt;
}

ProgramRun run_program(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  if (argv.empty()) throw ValueError("Не задана программа для запуска");
  CaptureFile out, err;
  ProgramRun run = run_captured(argv, timeout, out, err);
  // Read after a timeout as well, so what the program wrote until then is returned.
  run.output = out.text();
  run.errors = err.text();
  return run;
}

}  // namespace velto::process
