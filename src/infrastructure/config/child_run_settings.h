#pragma once
// What a child process of a run takes from the main process before its work: the task's settings in
// place of those of settings.yaml, and the run paths of the same run folder. The runner puts them in
// the pool's payload (a YAML mapping, which may carry further keys of its own); the child-start hook
// applies them.
//
//   PoolOptions options;
//   options.payload = yaml::dump_yaml(make_child_run_payload(task.settings, source, "calc", timer.info_start));

#include <string_view>

#include "core/fs/yaml_node.h"
#include "infrastructure/config/work/source_path.h"

namespace velto {

// {"settings": task_settings (left out when null), "run_paths": {"source", "mark", "start_name"}}.
yaml::Node make_child_run_payload(const yaml::Node& task_settings, const SourcePath& source, std::string_view mark,
                                  std::string_view start_name);

// Applies a payload in this process: the settings through USER.set_data_from_dict without saving (a
// failure is logged and the child goes on with what it has), then PATHS_WORK.init (a failure passes:
// the child cannot write its results). A payload that is not such a mapping is left alone.
void apply_child_run_payload(std::string_view payload);

// Registers apply_child_run_payload as a child-start hook of the pool.
void register_child_settings_hook();

}  // namespace velto
