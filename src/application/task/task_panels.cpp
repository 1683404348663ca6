/*
 * Keeps a task's panels as a vector of keys and shared nodes, so panels stay in the order of first
 * insertion and lookups scan the list. Building from YAML goes through add, which keeps keys
 * unique. The copy operations clone the nodes, so a copied list can be edited without touching the
 * original.
 */
#include "application/task/task_panels.h"

#include <fmt/format.h>

#include "core/error/error.h"

namespace velto {
namespace {

std::vector<TaskPanels::Entry> deep_copy(const std::vector<TaskPanels::Entry>& entries) {
  std::vector<TaskPanels::Entry> copy;
  copy.reserve(entries.size());
  for (const auto& entry : entries) copy.push_back({entry.key, std::make_shared<yaml::Node>(*entry.values)});
  return copy;
}

}  // namespace

TaskPanels::TaskPanels(const TaskPanels& other) : entries_(deep_copy(other.entries_)) {}

TaskPanels& TaskPanels::operator=(const TaskPanels& other) {
  // Skipping self-assignment keeps the existing nodes, which others may share; otherwise the clone
  // is complete before the old list is dropped.
  if (this != &other) entries_ = deep_copy(other.entries_);
  return *this;
}

TaskPanels TaskPanels::from_node(const yaml::Node& panels) {
  if (!panels.is_mapping()) throw TypeError("Панели задания должны быть словарём");
  TaskPanels result;
  for (const auto& [key, values] : panels.entries()) {
    if (!values.is_mapping() && !values.is_null())
      throw TypeError(fmt::format("Значения панели {} должны быть словарём", key));
    result.add(key, values.is_null() ? yaml::Node::mapping() : values);
  }
  return result;
}

yaml::Node TaskPanels::to_node() const {
  yaml::Node node = yaml::Node::mapping();
  for (const auto& entry : entries_) node.set(entry.key, *entry.values);
  return node;
}

void TaskPanels::add(std::string key, yaml::Node values) {
  for (auto& entry : entries_) {
    if (entry.key == key) {
      // A new node replaces the pointer instead of overwriting the old node, so holders of the old
      // pointer keep the earlier values.
      entry.values = std::make_shared<yaml::Node>(std::move(values));
      return;
    }
  }
  entries_.push_back({std::move(key), std::make_shared<yaml::Node>(std::move(values))});
}

const yaml::Node* TaskPanels::find(std::string_view key) const {
  for (const auto& entry : entries_)
    if (entry.key == key) return entry.values.get();
  return nullptr;
}

bool operator==(const TaskPanels& a, const TaskPanels& b) {
  // Order counts: the same panels in a different order are unequal. Nodes are compared by value,
  // not by pointer.
  if (a.entries_.size() != b.entries_.size()) return false;
  for (std::size_t i = 0; i < a.entries_.size(); ++i)
    if (a.entries_[i].key != b.entries_[i].key || !(*a.entries_[i].values == *b.entries_[i].values)) return false;
  return true;
}

}  // namespace velto
