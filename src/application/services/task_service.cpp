/*
 * Builds tasks from what the panels and settings hold, and passes loading and saving on to TaskAll
 * with a log line before each. create turns null source and panels into empty mappings, so a new
 * task has the same shape as one read from a file. The recent file list lives in the shared USER
 * settings, not in a task.
 */
#include "application/services/task_service.h"

#include "core/enum/enum.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/settings_key.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& task_service_logger() {
  static const auto instance = log::get("velto.application.services.task_service");
  return instance;
}

// Works on its own parameter and returns it. Anything but a mapping, null included, becomes an
// empty mapping.
yaml::Node without_excluded_sections(yaml::Node settings) {
  if (!settings.is_mapping()) return yaml::Node::mapping();
  for (const SettingsKey key : EXCLUDE_FROM_TASK_FILE) settings.erase(enum_value(key));
  return settings;
}

}  // namespace

TaskAll TaskService::create(const std::string& mark, const yaml::Node& source, const yaml::Node& panels,
                            const std::optional<yaml::Node>& settings) {
  TaskAll task;
  task.version = APP.version_full();
  task.name_module = mark;
  task.source = source.is_null() ? yaml::Node::mapping() : source;
  task.panels = TaskPanels::from_node(panels.is_null() ? yaml::Node::mapping() : panels);
  // Settings given by the caller replace the user's as a whole; the two are not merged.
  task.settings = without_excluded_sections(settings ? *settings : USER.to_dict());
  return task;
}

TaskAll TaskService::load(const std::filesystem::path& path) {
  VLOG_INFO(task_service_logger(), "Загрузка задания из файла: {}", text::path_text(path));
  return TaskAll::load(path);
}

void TaskService::save(const TaskAll& task, const std::filesystem::path& path) {
  VLOG_INFO(task_service_logger(), "Сохранение задания в файл: {}", text::path_text(path));
  task.save(path);
}

void TaskService::remember_recent(const std::string& mark, const std::string& file_path) {
  // The mark is stripped just for this test; the settings receive it as it was passed.
  if (file_path.empty() || text::strip(mark).empty()) return;
  USER.remember_recent_task_file(mark, file_path);
}

std::optional<std::pair<std::string, std::string>> TaskService::get_last_opened() {
  return USER.recent_tasks.get_last_opened();
}

std::vector<std::string> TaskService::get_recent_opened(int limit) {
  return USER.recent_tasks.get_recent_opened(limit);
}

}  // namespace velto
