// open_path: hands a file or folder to the system's default application.
#include "core/fs/file.h"
#include "core/error/error.h"
#include "core/fs/os_error.h"
#include "core/text/path_text.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <fmt/format.h>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace velto::fs {

void open_path(PathArg p) {
#ifdef _WIN32
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", p.path().c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) throw_os_error(std::error_code(static_cast<int>(GetLastError()), std::system_category()), p.path());
#else
#ifdef __APPLE__
  const char* opener = "open";
#else
  const char* opener = "xdg-open";
#endif
  // An argument vector, never a shell: the path cannot turn into a command.
  // A leading "-" would read as an option of the opener.
  std::string argument = text::path_text(p.path());
  if (argument.starts_with('-')) argument = "./" + argument;
  char* argv[] = {const_cast<char*>(opener), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
  // A missing opener is no missing path: name the program and where it comes from.
  if (error == ENOENT)
    throw OSError(fmt::format("не найдена программа {}, которая открывает файлы и ссылки (пакет xdg-utils)", opener));
  if (error != 0) throw_os_error(std::error_code(error, std::generic_category()), p.path());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The opener runs but finds no program for the file or address (no file manager, no browser).
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw OSError(fmt::format("программа {} не смогла открыть {}: нет программы, которая открывает такие файлы или "
                              "ссылки (код завершения {})",
                              opener, text::path_text(p.path()), WIFEXITED(status) ? WEXITSTATUS(status) : -1));
#endif
}

}  // namespace velto::fs
