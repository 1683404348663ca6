#include "core/office/export/libreoffice.h"

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/fs/temporary_folder.h"
#include "core/log/log.h"
#include "core/text/path_text.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

extern char** environ;
#endif

namespace velto {
namespace {

auto logger() {
  static auto log = log::get("velto.core.office.export.libreoffice");
  return log;
}

constexpr const char* kProgram = "soffice";

#ifndef _WIN32

std::optional<std::filesystem::path> find_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view rest(path);
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(std::string(folder)) / std::string(name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// A file URL of an absolute path, every byte outside the unreserved set and "/" percent-encoded.
std::string file_url(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : text::path_text(path)) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

// The last lines of LibreOffice's output, for error texts.
std::string output_tail(const std::filesystem::path& log_file) {
  std::string text;
  try {
    text = fs::read_file_bytes(log_file);
  } catch (const std::exception&) {
    return {};
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  constexpr std::size_t kTail = 600;
  if (text.size() > kTail) text = "…" + text.substr(text.size() - kTail);
  return text;
}

// Runs the program in its own process group with its output in `log_file`; the exit code, or nothing
// when it ran past the time-out (the whole group is then killed).
std::optional<int> run(const std::vector<std::string>& argv, const std::filesystem::path& log_file,
                       std::chrono::seconds timeout) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) throw OSError(std::string("Не удалось запустить LibreOffice: ") + std::strerror(started));

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (done < 0 && errno != EINTR) throw OSError(std::string("Ошибка ожидания LibreOffice: ") + std::strerror(errno));
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);  // the whole group: soffice hands the work to a child of its own
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Moves a finished file onto the target: a rename within one file system, else a crash-safe copy.
void move_into_place(const std::filesystem::path& from, const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::rename(from, target, error);
  if (!error) return;
  fs::write_file_atomically(target, fs::read_file_bytes(from));
}

#endif

}  // namespace

bool libreoffice_available() {
#ifdef _WIN32
  return false;
#else
  return find_on_path(kProgram).has_value();
#endif
}

std::filesystem::path libreoffice_to_pdf(const std::filesystem::path& document, const std::filesystem::path& target,
                                         const LibreOfficeOptions& options) {
  if (!std::filesystem::is_regular_file(document))
    throw FileNotFoundError("Файл для преобразования в PDF не найден: " + text::path_text(document));
#ifdef _WIN32
  (void)target;
  (void)options;
  throw RuntimeError("Преобразование в PDF через LibreOffice на Windows не используется");
#else
  const auto program = find_on_path(kProgram);
  if (!program) throw FileNotFoundError("LibreOffice (soffice) не найден: преобразование в PDF невозможно");

  fs::TemporaryFolder work("soffice");
  const auto out_dir = work.path() / "out";
  std::filesystem::create_directories(out_dir);
  const auto log_file = work.path() / "soffice.log";
  const std::vector<std::string> argv = {text::path_text(*program),
                                         "--headless",
                                         "-env:UserInstallation=" + file_url(work.path() / "profile"),
                                         "--convert-to",
                                         options.convert_to,
                                         "--outdir",
                                         text::path_text(out_dir),
                                         text::path_text(std::filesystem::absolute(document))};
  VLOG_DEBUG(logger(), "LibreOffice: {} → PDF", text::path_text(document));
  const auto code = run(argv, log_file, options.timeout);
  if (!code)
    throw TimeoutError("LibreOffice не завершил преобразование за " + std::to_string(options.timeout.count()) +
                       " с: " + text::path_text(document));
  auto produced = out_dir / document.filename();
  produced.replace_extension(".pdf");
  if (*code != 0 || !std::filesystem::is_regular_file(produced))
    throw RuntimeError("LibreOffice не преобразовал " + text::path_text(document) + " в PDF (код " +
                       std::to_string(*code) + "): " + output_tail(log_file));
  move_into_place(produced, target);
  return target;
#endif
}

}  // namespace velto
