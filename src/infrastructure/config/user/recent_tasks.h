#pragma once
// Section "recent_tasks": the task files opened last, per module and over all modules, newest first.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fs/yaml_node.h"

namespace velto {

struct RecentTasks {
  // Most entries kept in each list.
  static constexpr std::size_t MAX_ITEMS = 10;

  // Module mark (lower case) to its task files, in file order.
  std::vector<std::pair<std::string, std::vector<std::string>>> per_module;
  std::vector<std::string> recent_global;
  std::string last_mark;
  std::string last_path;

  static RecentTasks from_yaml(const yaml::Node& node);
  yaml::Node to_yaml() const;

  // Puts the file first in its module's list and in recent_global (once, at most MAX_ITEMS kept) and
  // remembers it as the last one. The mark is trimmed and lower-cased, a leading "~" of the path is
  // expanded; an empty mark or path changes nothing.
  void add_file(std::string_view module_mark, std::string_view file_path);
  // A copy of the files of a mark (trimmed, lower-cased); empty when it has none.
  std::vector<std::string> get_files(std::string_view module_mark) const;
  // Up to `limit` existing task files, newest first.
  std::vector<std::string> get_recent_opened(int limit = 3) const;
  // Mark and path of the latest existing task file.
  std::optional<std::pair<std::string, std::string>> get_last_opened() const;

  bool operator==(const RecentTasks&) const = default;
};

}  // namespace velto
