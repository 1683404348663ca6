#pragma once
// What the pre-run checks read of a task: its mark, its source block and its panels with their
// types, switch-off flags and values. Built once from the task, so that the checks read plain data.

#include <string>
#include <string_view>
#include <vector>

#include "core/fs/yaml_node.h"

namespace velto {

class TaskAll;

struct CheckedPanel {
  std::string type;  // the panel display name (the key after its number)
  bool disabled = false;
  yaml::Node values;  // the panel's stored values

  // Whether the panel's switch under `key` is on (stored as true, as the run reads it); `absent`
  // when the panel does not store the key.
  bool flag(std::string_view key, bool absent = false) const;
};

struct CheckedTask {
  std::string mark;
  yaml::Node source;
  std::vector<CheckedPanel> panels;  // all panels, disabled ones included, in task order

  static CheckedTask from_task(const TaskAll& task);

  std::vector<const CheckedPanel*> enabled() const;
  // How many enabled panels are of that type.
  std::size_t count_enabled(std::string_view type) const;
  bool has_enabled(std::string_view type) const { return count_enabled(type) > 0; }
};

}  // namespace velto
