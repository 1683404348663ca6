/*
 * Locates the running executable and derives the default base folder from where it lies. The
 * platform's own lookup yields the path, which is then tested against the build tree named at
 * compile time. Inside that tree the source root is searched for upwards from the config folder;
 * outside it the executable's own folder is taken. The explicit overload holds this rule, and the
 * one without parameters only feeds it the values of this process.
 */
#include "infrastructure/config/source_tree.h"

#include "core/fs/file_io.h"
#include "core/fs/resolved_path.h"
#include "core/text/path_text.h"

#ifdef _WIN32
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

// Set by the build for this file only: the checkout and the build tree this executable comes from.
#ifndef VELTO_SOURCE_DIR
#define VELTO_SOURCE_DIR ""
#endif
#ifndef VELTO_BINARY_DIR
#define VELTO_BINARY_DIR ""
#endif

namespace velto {
namespace {

namespace stdfs = std::filesystem;

using fs::resolved_path;

// Both sides are resolved before comparing, so links and relative spellings do not hide a match.
// An empty `outer` contains nothing.
bool lies_under(const stdfs::path& inner, const stdfs::path& outer) {
  return !outer.empty() && fs::lies_inside(resolved_path(inner), resolved_path(outer));
}

// A file that cannot be read counts the same as one without "project(", so the upward search
// simply goes on to the next folder.
bool declares_project(const stdfs::path& folder) {
  std::error_code ec;
  const stdfs::path file = folder / "CMakeLists.txt";
  if (!stdfs::is_regular_file(file, ec)) return false;
  try {
    return fs::read_file_bytes(file).find("project(") != std::string::npos;
  } catch (const std::exception&) {
    return false;
  }
}

stdfs::path source_root(const stdfs::path& config_dir) {
  for (stdfs::path folder = config_dir;; folder = folder.parent_path()) {
    if (declares_project(folder)) return folder;
    // A file system root is its own parent; without this stop the loop would not end. The test
    // follows the check, so the root itself is examined too.
    if (folder == folder.parent_path() || folder.empty()) break;
  }
  // With no declaring ancestor, /a/src/infrastructure/config gives /a.
  return config_dir.parent_path().parent_path().parent_path();
}

}  // namespace

stdfs::path executable_path() {
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    // A result equal to the buffer size means the path was cut off, so the buffer doubles (260,
    // 520, 1040, ...) until the length is smaller.
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  return resolved_path(stdfs::path(buffer));
#elif defined(__APPLE__)
  char buffer[4096];
  uint32_t size = sizeof buffer;
  if (_NSGetExecutablePath(buffer, &size) == 0) return resolved_path(stdfs::path(buffer));
  return stdfs::current_path();
#else
  std::error_code ec;
  const stdfs::path self = stdfs::read_symlink("/proc/self/exe", ec);
  return ec ? stdfs::current_path() : self;
#endif
}

bool running_from_source_tree() { return lies_under(executable_path(), text::to_path(VELTO_BINARY_DIR)); }

stdfs::path default_base_dir(const stdfs::path& executable, const stdfs::path& binary_dir, const stdfs::path& config_dir) {
  if (lies_under(executable, binary_dir)) return source_root(config_dir);
  return resolved_path(executable).parent_path();
}

stdfs::path default_base_dir() {
  return default_base_dir(executable_path(), text::to_path(VELTO_BINARY_DIR),
                          text::to_path(VELTO_SOURCE_DIR) / "src" / "infrastructure" / "config");
}

}  // namespace velto
