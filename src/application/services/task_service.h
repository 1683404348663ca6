#pragma once
// The only way the GUI makes, loads and saves tasks and records recently used task files.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/task/task_all.h"
#include "core/fs/yaml_node.h"

namespace velto {

class TaskService {
 public:
  TaskService() = delete;

  // A new task of the program's version made now; `settings` absent: the current user settings.
  // The sections a task file never carries (recent_tasks) are left out either way.
  static TaskAll create(const std::string& mark, const yaml::Node& source, const yaml::Node& panels,
                        const std::optional<yaml::Node>& settings = std::nullopt);
  static TaskAll load(const std::filesystem::path& path);
  static void save(const TaskAll& task, const std::filesystem::path& path);
  // Adds the file to the recent tasks of the module and saves settings.yaml; an empty path or a
  // blank mark changes nothing.
  static void remember_recent(const std::string& mark, const std::string& file_path);
  // (mark, path) of the latest existing task file.
  static std::optional<std::pair<std::string, std::string>> get_last_opened();
  static std::vector<std::string> get_recent_opened(int limit = 3);
};

}  // namespace velto
