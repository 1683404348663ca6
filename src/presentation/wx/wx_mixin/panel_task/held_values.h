#pragma once
// Values a card stores without a field: taken out of the card's values while they are written into
// the fields (which would report them as unknown keys) and put back afterwards.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/fs/yaml_node.h"

namespace velto::gui {

class HeldValues {
 public:
  HeldValues(yaml::Node& value, std::initializer_list<std::string> keys) : value_(value) {
    for (const std::string& key : keys)
      if (const yaml::Node* stored = value.find(key)) {
        held_.emplace_back(key, *stored);
        value.erase(key);
      }
  }
  ~HeldValues() {
    for (auto& [key, node] : held_) value_.set(key, std::move(node));
  }
  HeldValues(const HeldValues&) = delete;
  HeldValues& operator=(const HeldValues&) = delete;

 private:
  yaml::Node& value_;
  std::vector<std::pair<std::string, yaml::Node>> held_;
};

}  // namespace velto::gui
