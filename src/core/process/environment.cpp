/*
 * Reads, sets and lists environment variables as UTF-8 text, with one implementation for Windows
 * and one for POSIX systems. The Windows one converts to and from wide text at each call, the
 * other passes bytes through. Both treat an empty value as no variable, when reading as well as
 * when setting, and both build their listing with add_entry.
 */
#include "core/process/environment.h"

#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include "core/text/wide_text.h"
#else
extern char** environ;
#endif

namespace velto::process {
namespace {

// "NAME=value"; a leading "=" belongs to the name (Windows keeps "=C:=C:\\work" entries).
void add_entry(std::string_view item, std::vector<std::pair<std::string, std::string>>& out) {
  // The search starts at index 1 to step over a leading "=". "A=b=c" gives the name "A" and the
  // value "b=c"; an item without a separator is left out.
  const auto eq = item.find('=', 1);
  if (eq != std::string_view::npos) out.emplace_back(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
}

}  // namespace

#ifdef _WIN32

std::optional<std::string> environment_variable(const char* name) {
  const wchar_t* value = _wgetenv(text::to_wide(name).c_str());
  if (value == nullptr || *value == L'\0') return std::nullopt;
  return text::from_wide(value);
}

void set_environment_variable(const char* name, const std::optional<std::string>& value) {
  // An empty value makes _wputenv_s remove the variable.
  _wputenv_s(text::to_wide(name).c_str(), value ? text::to_wide(*value).c_str() : L"");
}

std::vector<std::pair<std::string, std::string>> environment_entries() {
  std::vector<std::pair<std::string, std::string>> out;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return out;
  // The block is a row of null-terminated strings closed by an empty one; the + 1 below steps over
  // each terminator.
  for (const wchar_t* entry = block; *entry != L'\0';) {
    const std::wstring_view item(entry);
    add_entry(text::from_wide(item), out);
    entry += item.size() + 1;
  }
  // The entries were copied into `out`, so the block can be given back.
  FreeEnvironmentStringsW(block);
  return out;
}

#else

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

void set_environment_variable(const char* name, const std::optional<std::string>& value) {
  if (value && !value->empty())
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

std::vector<std::pair<std::string, std::string>> environment_entries() {
  std::vector<std::pair<std::string, std::string>> out;
  // environ itself may be null, for instance after clearenv().
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) add_entry(*entry, out);
  return out;
}

#endif

}  // namespace velto::process
