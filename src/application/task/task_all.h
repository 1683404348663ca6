#pragma once
// A task: the model source, the ordered panels and a copy of the user settings, as composed in a
// module window and consumed by a run. One YAML file format serves the saved task files (extension =
// module mark), the autosave files and the run's task copies; everything that reads or writes them
// goes through TaskAll.
//
//   TaskAll task = TaskAll::load(path);           // converts old files and old panel names
//   for (const DataPanel& panel : task.gen_panels(true)) ...  // enabled panels in execution order
//   task.save(path);

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "application/task/data_panel.h"
#include "application/task/task_panels.h"
#include "core/fs/yaml_node.h"

namespace velto {

class TaskAll {
 public:
  // The fields, in file order.
  static constexpr std::array<std::string_view, 6> FIELDS{"version", "name_module", "created_at",
                                                          "source",  "panels",      "settings"};

  std::string version;      // "1.3.3 от 26.06.2026"
  std::string name_module;  // the module mark
  std::string created_at = current_time_text();
  yaml::Node source = yaml::Node::mapping();    // the model-source block
  TaskPanels panels;                            // "{number} {display name}" to panel values
  yaml::Node settings = yaml::Node::mapping();  // user-settings sections, or empty

  // Writes the task as YAML (UTF-8, block style, keys in order), creating missing parent folders. The
  // written file is loaded before it replaces the old one: one that does not read back to this task
  // fails the save with a ValueError, and the old file stays.
  void save(const std::filesystem::path& path) const;

  // Reads a task file (UTF-8, else CP1251), converting the old layout (KEYS_TASK) and old panel names.
  // FileNotFoundError "Файл не найден: {path}"; ValueError "Не удалось определить кодировку файла
  // {path}"; YamlError "Ошибка чтения файла {path}: …" for a file that is not YAML; ValueError for a top level that is not a mapping, a
  // top-level key that is not a field or a file without panels. The errors name the file.
  static TaskAll load(const std::filesystem::path& path);

  // The task of a mapping of the six fields (absent fields take their defaults). `origin` names the
  // data in errors. The same errors as load for bad structure.
  static TaskAll from_dict(const yaml::Node& data, std::string_view origin = "задание");

  // Sets a field by name and answers true; a name that is not a field is ignored (false). A text field
  // given anything but a text is a TypeError.
  bool update(std::string_view field, yaml::Node value);

  // A deep copy as a mapping of the six fields in order.
  yaml::Node to_dict() const;

  // A DataPanel for every panel in order (sharing its values with this task); with `only_enable`,
  // those whose DISABLE_PANEL is true are left out.
  std::vector<DataPanel> gen_panels(bool only_enable = false) const;

  // Local time "YYYY-MM-DDTHH:MM:SS.ffffff", the fraction left out when the microseconds are zero.
  static std::string current_time_text();

  friend bool operator==(const TaskAll& a, const TaskAll& b);
};

}  // namespace velto
