#pragma once
// The ordered panels of a task: panel key to panel values. A panel's values are shared with the
// DataPanel objects made from it; copying the whole list copies the values.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fs/yaml_node.h"

namespace velto {

class TaskPanels {
 public:
  struct Entry {
    std::string key;
    std::shared_ptr<yaml::Node> values;
  };

  TaskPanels() = default;
  TaskPanels(const TaskPanels& other);
  TaskPanels& operator=(const TaskPanels& other);
  TaskPanels(TaskPanels&&) noexcept = default;
  TaskPanels& operator=(TaskPanels&&) noexcept = default;

  // From a mapping of panel key to values (null values become empty mappings). TypeError when it is no
  // mapping or a panel's values are no mapping.
  static TaskPanels from_node(const yaml::Node& panels);
  // A deep copy as a mapping in order.
  yaml::Node to_node() const;

  // Appends a panel; a key already present gets the new values in its place.
  void add(std::string key, yaml::Node values);
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The values of a key, or null.
  const yaml::Node* find(std::string_view key) const;

  friend bool operator==(const TaskPanels& a, const TaskPanels& b);

 private:
  std::vector<Entry> entries_;
};

}  // namespace velto
