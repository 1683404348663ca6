#pragma once
// The user settings: settings.yaml in the base folder, in memory the process-wide USER
// (process_config.h). Every section is a record with defaults; a task file carries a copy of all
// sections but "recent_tasks", which child processes put in place of their own.

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/fs/yaml_node.h"
#include "infrastructure/config/colors/app_color.h"
#include "infrastructure/config/user/common_settings.h"
#include "infrastructure/config/user/recent_tasks.h"
#include "infrastructure/config/user/section_settings.h"
#include "infrastructure/config/user/ui_sidebar_settings.h"

namespace velto {

class UserSettings {
 public:
  // Sections in file order.
  CommonSettings common;
  CalcSettings calc;
  TKZSettings tkz;
  GeneralSettings general;
  NetworkRecognitionSettings network;
  UpdateSettings update;
  AppColor ui_color;
  RecentTasks recent_tasks;
  UISidebarSettings ui_sidebar;

  // settings.yaml in the base folder of the folder layout.
  static std::filesystem::path default_path();

  // Never fails. No file: the defaults, and the first-start flag is raised. A file that cannot be read
  // or holds a wrong value: the defaults, the error logged; the next save first keeps that file as
  // "<name>.bad" beside it, so the user's file is never lost silently.
  static UserSettings load(const std::filesystem::path& path = default_path());
  // Every section as plain data in file order; "ui_color" holds only the theme's name.
  yaml::Node to_dict() const;
  // to_dict() without the sections a task file leaves out.
  yaml::Node to_task_dict() const;
  // Writes to_dict() to the file (UTF-8, keys in order, indent 2) through a temporary file; errors pass.
  void save(const std::filesystem::path& path = default_path()) const;

  // Replaces, in this order, each section present in `data` by one built from its value (absent keys
  // take their defaults): calc, tkz, common (then the template check without repairs), general,
  // update, recent_tasks, ui_sidebar, network. "ui_color" is not applied. Errors pass on, sections
  // replaced before staying replaced. The template check reports by dialogs, or in a child process
  // only in the log.
  void set_data_from_dict(const yaml::Node& data, bool save_to_yaml = false);
  // The copy of the settings a task file carries: every section but the theme applies
  // (TASK_SETTINGS_SECTIONS), except the path of a program to run (Inkscape), which stays the user's own:
  // a task file from someone else must not choose what this machine runs.
  void apply_task_settings(const yaml::Node& data);

  // Adds a task file to recent_tasks; with `persist` saves the default file.
  void remember_recent_task_file(std::string_view module_mark, std::string_view file_path, bool persist = true);

  bool operator==(const UserSettings& other) const;

 private:
  // The unreadable file this object stands in for, kept aside at the first save over it.
  mutable std::optional<std::filesystem::path> unreadable_file_;
};

// The user settings of this process: loaded by build_process_config(), written by the main process
// only, replaced from the task's settings in each child.
extern UserSettings& USER;

// The theme section of the file: the theme record of its "theme"; without one (the older layout that
// stored colours one by one), the dark theme with every stored colour field set.
AppColor app_color_from_yaml(const yaml::Node& node);

}  // namespace velto
