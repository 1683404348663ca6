#pragma once
// One panel of a task: its key ("{number} {display name}") and its values. The values are shared with
// the task the panel came from, so a change made through one is seen through the other.
//
//   DataPanel panel("2 Изменение РМ (в формате excel)", values);
//   panel.get_num();           // 2
//   panel.get_type_panel();    // "Изменение РМ (в формате excel)"
//   panel["PATH_XL"];          // KeyError "Ключ PATH_XL отсутствует в панели 2 Изменение РМ (в формате excel)"
//   panel.attr("disable_panel");  // the value of DISABLE_PANEL

#include <memory>
#include <string>
#include <string_view>

#include "core/fs/yaml_node.h"

namespace velto {

class DataPanel {
 public:
  // `values` must be a mapping; a null pointer stands for an empty one.
  DataPanel(std::string name, std::shared_ptr<yaml::Node> values);
  // A panel holding its own copy of `values`.
  DataPanel(std::string name, yaml::Node values);

  // The panel key: number, blank, display name.
  const std::string& name() const { return name_; }
  const yaml::Node& values() const { return *values_; }
  yaml::Node& values() { return *values_; }
  const std::shared_ptr<yaml::Node>& shared_values() const { return values_; }

  // KeyError "Ключ {key} отсутствует в панели {name}" when missing.
  const yaml::Node& operator[](std::string_view key) const;
  yaml::Node& operator[](std::string_view key);
  bool contains(std::string_view key) const { return values_->contains(key); }
  // The value, or `fallback` (null unless given) when the key is missing.
  yaml::Node get(std::string_view key, yaml::Node fallback = {}) const;
  // The value of the upper-case form of `attribute` ("disable_panel" reads DISABLE_PANEL);
  // AttributeError "'DataPanel' объект не имеет атрибута '{attribute}'" when missing.
  const yaml::Node& attr(std::string_view attribute) const;

  // A stored flag: false when missing or not a boolean.
  bool flag(std::string_view key) const;
  // The panel's own flags (as flag) and the note trimmed at both ends.
  bool disable() const;
  bool selection() const;
  bool visibility() const;
  std::string explanation() const;

  // The key, then " [{note}]" when the note is not empty.
  std::string to_string() const;

  // The integer before the first white space of the key; ValueError "Ошибка формата имени панели {name}"
  // when the key has no blank or no leading number.
  int get_num() const;
  // The text after the first run of white space: the panel display name; same error as get_num.
  std::string get_type_panel() const;
  // "{num} {name}".
  static std::string get_key(int num, std::string_view name);

 private:
  std::string name_;
  std::shared_ptr<yaml::Node> values_;
};

}  // namespace velto
