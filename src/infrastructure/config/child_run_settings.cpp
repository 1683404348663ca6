/*
 * Packs the task settings and run paths of a run into a YAML mapping, and unpacks that mapping in
 * a child process. The two ends meet only through the key names, so make_child_run_payload and
 * apply_child_run_payload must change together. The hook must be registered before the child-start
 * hooks run, or the payload goes unapplied.
 */
#include "infrastructure/config/child_run_settings.h"

#include "core/error/error_text.h"
#include "core/fs/use_yaml.h"
#include "core/log/log.h"
#include "infrastructure/concurrency/process_hooks.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/config/work/path_manager_work.h"

namespace velto {
namespace {

constexpr std::string_view kSettings = "settings";
constexpr std::string_view kRunPaths = "run_paths";

const std::shared_ptr<spdlog::logger>& child_run_settings_logger() {
  static const auto instance = log::get("velto.infrastructure.config.child_run_settings");
  return instance;
}

std::optional<yaml::Node> parse_payload(std::string_view payload) {
  try {
    yaml::Node node = yaml::parse_yaml(payload);
    // Either key alone is enough to accept the mapping, so the caller looks up each part
    // separately. Text that fails to parse and mappings with neither key both give nothing.
    if (node.is_mapping() && (node.contains(kSettings) || node.contains(kRunPaths))) return node;
  } catch (const std::exception&) {
    // Not ours: the pool's payload belongs to whoever started it.
  }
  return std::nullopt;
}

}  // namespace

yaml::Node make_child_run_payload(const yaml::Node& task_settings, const SourcePath& source, std::string_view mark,
                                  std::string_view start_name) {
  yaml::Node payload = yaml::Node::mapping();
  // Without this key the child skips the settings step and keeps the settings it already has.
  if (!task_settings.is_null()) payload.set(kSettings, task_settings);
  payload.set(kRunPaths, yaml::Node::mapping({{"source", source.to_yaml()},
                                              {"mark", std::string(mark)},
                                              {"start_name", std::string(start_name)}}));
  return payload;
}

void apply_child_run_payload(std::string_view payload) {
  const auto node = parse_payload(payload);
  if (!node) return;
  if (const yaml::Node* settings = node->find(kSettings)) {
    // The exception stops here so that the run paths below are still set.
    try {
      USER.apply_task_settings(*settings);
    } catch (const std::exception& e) {
      VLOG_ERROR(child_run_settings_logger(), "Настройки задания не применены: {}\n{}", to_user_message_chain(e), format_traceback(e));
    }
  }
  if (const yaml::Node* paths = node->find(kRunPaths)) {
    // Nothing catches here, so an exception leaves through the hook to whoever runs it.
    PATHS_WORK.init(paths->at("source"), paths->at("mark").as_text(), paths->at("start_name").as_text());
  }
}

void register_child_settings_hook() {
  process_hooks::add_child_start([](const ChildContext& context) { apply_child_run_payload(context.payload); });
}

}  // namespace velto
