/*
 * Resolves the installation's folders by probing the disk for candidates in a fixed order. The
 * constructor settles the base and resources roots once, and the simple getters only append names
 * to them. The help and test folders are searched for on first request and cached under
 * cache_mutex_, which lets const methods fill the cache. The test folder search goes through
 * help_dir(), so the mutex must not be held across that call.
 */
#include "infrastructure/config/paths.h"

#include <cstdlib>

#include "core/error/error.h"
#include "core/fs/resolved_path.h"
#include "core/process/environment.h"
#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool is_folder(const stdfs::path& p) {
  std::error_code ec;
  return stdfs::is_directory(p, ec);
}

// Appending follows std::filesystem rules: an absolute part replaces what was joined before it.
stdfs::path joined(stdfs::path root, std::initializer_list<stdfs::path> parts) {
  for (const auto& part : parts) root /= part;
  return root;
}

}  // namespace

PathManager::PathManager(std::optional<stdfs::path> base_dir, std::optional<stdfs::path> executable_dir)
    : base_dir_(fs::resolved_path(base_dir ? *base_dir : CONFIG.base_dir)), executable_dir_(std::move(executable_dir)) {
  const stdfs::path plain = base_dir_ / FolderName::RESOURCES;
  const stdfs::path internal = base_dir_ / INTERNAL_DIR_NAME / FolderName::RESOURCES;
  // The internal folder wins only when the plain one is missing and it exists itself; with neither
  // present the plain path is kept, so resources_dir_ may name a folder that does not exist.
  resources_dir_ = !is_folder(plain) && is_folder(internal) ? internal : plain;
}

// Written by hand because a mutex cannot be copied; the new object gets its own mutex and takes
// the rest through assignment.
PathManager::PathManager(const PathManager& other) { *this = other; }

PathManager& PathManager::operator=(const PathManager& other) {
  // Without this check, self-assignment would try to lock the same mutex twice.
  if (this == &other) return *this;
  // Takes both mutexes with deadlock avoidance, so two threads may assign a pair of objects to
  // each other in opposite directions.
  std::scoped_lock lock(cache_mutex_, other.cache_mutex_);
  base_dir_ = other.base_dir_;
  resources_dir_ = other.resources_dir_;
  executable_dir_ = other.executable_dir_;
  help_dir_ = other.help_dir_;
  test_rm_ = other.test_rm_;
  return *this;
}

stdfs::path PathManager::icons_dir() const { return resources_dir_ / FolderName::ICONS; }
stdfs::path PathManager::network_data_dir() const { return resources_dir_ / FolderName::NETWORK_DATA; }
stdfs::path PathManager::network_data_build_dir() const { return resources_dir_ / FolderName::NETWORK_DATA_BUILD; }
stdfs::path PathManager::velto_data_dir() const { return resources_dir_ / FolderName::VELTO_DATA; }
stdfs::path PathManager::export_html_dir() const { return resources_dir_ / FolderName::EXPORT_HTML; }

stdfs::path PathManager::in_base(std::initializer_list<stdfs::path> parts) const { return joined(base_dir_, parts); }

stdfs::path PathManager::in_resources(std::initializer_list<stdfs::path> parts) const {
  return joined(resources_dir_, parts);
}

// Only a success is cached, so a help folder created after a failure is found by the next call.
stdfs::path PathManager::help_dir() const {
  std::lock_guard lock(cache_mutex_);
  if (help_dir_) return *help_dir_;
  std::vector<stdfs::path> candidates;
  if (executable_dir_) candidates.push_back(*executable_dir_ / FolderName::HELP);
  candidates.push_back(base_dir_ / FolderName::RESOURCES / FolderName::HELP);
  candidates.push_back(base_dir_ / INTERNAL_DIR_NAME / FolderName::HELP);
  candidates.push_back(base_dir_ / FolderName::HELP);
  for (const auto& candidate : candidates) {
    if (is_folder(candidate)) {
      help_dir_ = fs::resolved_path(candidate);
      return *help_dir_;
    }
  }
  std::string looked_in;
  for (const auto& candidate : candidates) looked_in += (looked_in.empty() ? "" : ", ") + text::path_text(candidate);
  throw FileNotFoundError("Папка help не найдена. Искали: " + looked_in + ".");
}

std::optional<stdfs::path> PathManager::find_in_folder_help(std::initializer_list<std::string_view> names) const {
  const stdfs::path help = help_dir();
  for (const auto name : names) {
    const stdfs::path candidate = help / text::to_path(name);
    std::error_code ec;
    if (stdfs::exists(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<stdfs::path> PathManager::get_manual() const {
  return find_in_folder_help({HELP_FILE_NAMES[0], HELP_FILE_NAMES[1]});
}

stdfs::path PathManager::test_rm() const {
  {
    // This block releases the lock before help_dir() takes the same non-recursive mutex.
    std::lock_guard lock(cache_mutex_);
    if (test_rm_) return *test_rm_;
  }
  std::vector<stdfs::path> candidates;
  try {
    candidates.push_back(help_dir() / FolderName::TEST_RM);
  } catch (const FileNotFoundError&) {
    // Without a help folder the resources root still has its place for test tasks.
  }
  candidates.push_back(resources_dir_ / FolderName::TEST_RM);
  // The resources candidate is the fallback even if it does not exist, and it is cached like a
  // found folder.
  stdfs::path found = candidates.back();
  for (const auto& candidate : candidates) {
    if (is_folder(candidate)) {
      found = candidate;
      break;
    }
  }
  std::lock_guard lock(cache_mutex_);
  test_rm_ = found;
  return found;
}

stdfs::path PathManager::rastrwin3_folder(std::string_view userprofile, std::string_view home) {
  // USERPROFILE has priority: "C:/Users/u" gives "C:/Users/u/Documents/RastrWin3" whatever HOME
  // holds. The folder's existence is not checked.
  const std::string_view profile = !userprofile.empty() ? userprofile : home;
  if (profile.empty()) throw FileNotFoundError("Не найдены USERPROFILE/HOME для определения пути к RastrWin3");
  return stdfs::absolute(text::to_path(profile) / "Documents" / "RastrWin3");
}

stdfs::path PathManager::get_path_rastrwin3() {
  // If the initializer throws, the static stays uninitialized and the next call reads the
  // environment again.
  static const stdfs::path folder = [] {
    return rastrwin3_folder(process::environment_variable("USERPROFILE").value_or(""),
                            process::environment_variable("HOME").value_or(""));
  }();
  return folder;
}

}  // namespace velto
