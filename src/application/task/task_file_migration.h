#pragma once
// Older task files, brought to the current layout as they are read.

#include <filesystem>

#include "core/fs/yaml_node.h"

namespace velto::task_file {

// Whether the top level is the old layout (a KEYS_TASK key).
bool is_old_layout(const yaml::Node& data);

// The old layout converted in place: OTHER dropped; NAME_MODULE (else the file's extension without
// the dot) to name_module, SOURCE to source, KEYS_TASK to panels, SET_CALC, SET_COMMON and SET_TKZ to
// the sections calc, common and tkz of settings; other keys stay.
void convert_old_layout(yaml::Node& data, const std::filesystem::path& path_file);

// The panel mapping with every key renamed from a former panel name, in order, values untouched.
yaml::Node rename_former_panels(const yaml::Node& panels);

}  // namespace velto::task_file
