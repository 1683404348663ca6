/*
 * Keeps the lists of recently opened task files and answers which of them can be opened again.
 * Adding a file updates its module's list, the global list and the last mark and path together,
 * and the queries rely on these agreeing. Files are checked on disk only when recent ones are
 * asked for, so entries of deleted files stay stored and are skipped at that point. The global
 * list is used first, and the last file and the module lists fill up what it leaves open.
 */
#include "infrastructure/config/user/recent_tasks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "core/error/error.h"
#include "core/process/environment.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/config/user/settings_fields.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

std::string normalized_mark(std::string_view mark) { return text::to_lower(text::strip(mark)); }

// With HOME set to /home/u, "~/a.yml" becomes "/home/u/a.yml". When no home folder is known the
// path is returned unchanged, tilde included.
std::string expand_home(std::string_view path) {
  if (!path.starts_with('~')) return std::string(path);
  auto home = process::environment_variable("HOME");
#ifdef _WIN32
  if (!home) home = process::environment_variable("USERPROFILE");
#endif
  if (!home) return std::string(path);
  return *home + std::string(path.substr(1));
}

bool file_exists(const std::string& path) {
  std::error_code ec;
  return stdfs::is_regular_file(text::to_path(path), ec);
}

// `path` must not refer to an element of `list`, because the erase shifts the elements it would be
// read from; add_file passes a string of its own.
void put_first(std::vector<std::string>& list, const std::string& path) {
  // Erasing first keeps the path unique. In a full list of 10 a new path makes 11 entries and the
  // oldest is cut, while a path already held leaves the count at 10.
  std::erase(list, path);
  list.insert(list.begin(), path);
  if (list.size() > RecentTasks::MAX_ITEMS) list.resize(RecentTasks::MAX_ITEMS);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::vector<std::string> read_text_list(const yaml::Node& node, std::string_view key) {
  // A key written without a value reads as an empty list; any other kind that is not a sequence is
  // an error.
  if (node.is_null()) return {};
  if (!node.is_sequence())
    throw TypeError(fmt::format("Раздел настроек recent_tasks: {} должен быть списком", key));
  std::vector<std::string> out;
  for (const auto& item : node.items()) {
    std::string value;
    settings_fields::read_value(item, "recent_tasks", key, value);
    out.push_back(std::move(value));
  }
  return out;
}

yaml::Node text_list(const std::vector<std::string>& items) {
  yaml::Node out = yaml::Node::sequence();
  for (const auto& item : items) out.push_back(item);
  return out;
}

}  // namespace

RecentTasks RecentTasks::from_yaml(const yaml::Node& node) {
  // Absent keys leave the members at their empty defaults, so a partial or null section still
  // loads.
  const yaml::Node& mapping = settings_fields::section_mapping(node, "recent_tasks");
  RecentTasks out;
  if (const yaml::Node* modules = mapping.find("per_module"); modules && !modules->is_null()) {
    if (!modules->is_mapping()) throw TypeError("Раздел настроек recent_tasks: per_module должен быть словарем");
    for (const auto& [mark, files] : modules->entries())
      out.per_module.emplace_back(mark, read_text_list(files, "per_module." + mark));
  }
  if (const yaml::Node* global = mapping.find("recent_global")) out.recent_global = read_text_list(*global, "recent_global");
  if (const yaml::Node* mark = mapping.find("last_mark")) settings_fields::read_value(*mark, "recent_tasks", "last_mark", out.last_mark);
  if (const yaml::Node* path = mapping.find("last_path")) settings_fields::read_value(*path, "recent_tasks", "last_path", out.last_path);
  return out;
}

yaml::Node RecentTasks::to_yaml() const {
  yaml::Node modules = yaml::Node::mapping();
  for (const auto& [mark, files] : per_module) modules.set(mark, text_list(files));
  return yaml::Node::mapping({{"per_module", std::move(modules)},
                              {"recent_global", text_list(recent_global)},
                              {"last_mark", last_mark},
                              {"last_path", last_path}});
}

void RecentTasks::add_file(std::string_view module_mark, std::string_view file_path) {
  const std::string mark = normalized_mark(module_mark);
  const std::string path = expand_home(file_path);
  // Tested after normalizing, so a mark of spaces alone is refused too, before any list is
  // touched.
  if (mark.empty() || path.empty()) return;
  auto module = std::find_if(per_module.begin(), per_module.end(), [&](const auto& entry) { return entry.first == mark; });
  // An unknown mark is appended, which keeps the order of the modules already stored. insert
  // returns the new entry, so `module` is valid in both cases.
  if (module == per_module.end()) module = per_module.insert(per_module.end(), {mark, {}});
  put_first(module->second, path);
  put_first(recent_global, path);
  last_mark = mark;
  last_path = path;
}

std::vector<std::string> RecentTasks::get_files(std::string_view module_mark) const {
  const std::string mark = normalized_mark(module_mark);
  for (const auto& [key, files] : per_module)
    if (key == mark) return files;
  return {};
}

std::vector<std::string> RecentTasks::get_recent_opened(int limit) const {
  std::vector<std::string> taken;
  if (limit <= 0) return taken;
  const auto wanted = static_cast<std::size_t>(limit);
  for (const auto& path : recent_global) {
    if (taken.size() >= wanted) break;
    // A stored list may come from a hand-edited file, so repeats are dropped here and not only in
    // add_file.
    if (!contains(taken, path) && file_exists(path)) taken.push_back(path);
  }
  // The fallbacks below run only while places are left: with a limit of 3 and three existing
  // global files, the module lists are not looked at.
  if (taken.size() >= wanted) return taken;

  // Settings written before recent_global existed: the last file, then the module lists by file time.
  if (!last_mark.empty() && !last_path.empty() && !contains(taken, last_path) && file_exists(last_path))
    taken.push_back(last_path);
  std::vector<std::tuple<stdfs::file_time_type, std::string>> candidates;
  for (const auto& [mark, files] : per_module) {
    for (const auto& path : files) {
      if (contains(taken, path) || !file_exists(path)) continue;
      std::error_code ec;
      const auto time = stdfs::last_write_time(text::to_path(path), ec);
      // A file whose time cannot be read gets the earliest possible time and so sorts behind the
      // others instead of being dropped.
      candidates.emplace_back(ec ? stdfs::file_time_type::min() : time, path);
    }
  }
  // Newest first; at equal times the path that sorts later first.
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a > b; });
  for (const auto& [time, path] : candidates) {
    if (taken.size() >= wanted) break;
    // The same file may stand in several module lists and then occurs more than once among the
    // candidates.
    if (!contains(taken, path)) taken.push_back(path);
  }
  return taken;
}

// Takes the newest file that still exists and then works out its mark, since the global list
// stores paths without marks.
std::optional<std::pair<std::string, std::string>> RecentTasks::get_last_opened() const {
  const auto recent = get_recent_opened(1);
  if (recent.empty()) return std::nullopt;
  const std::string& path = recent.front();
  // The stored mark belongs to last_path, so it is exact only for this file.
  if (path == last_path) return std::pair{last_mark, path};
  std::string extension = text::path_text(text::to_path(path).extension());
  // The extension comes with its dot: "Model.RG2" gives ".RG2" and then "rg2", the lower-case form
  // in which add_file stores marks.
  if (!extension.empty()) extension = text::to_lower(extension.substr(1));
  for (const auto& [mark, files] : per_module)
    if (mark == extension) return std::pair{extension, path};
  // No module list is named like the extension, so the last mark used serves as the best remaining
  // answer.
  return std::pair{last_mark, path};
}

}  // namespace velto
