/*
 * Turns the parsed mapping of an old task into the current key names, in memory. The KEYS_TASK key
 * is the marker: conversion moves it to panels, so the same mapping no longer tests as old
 * afterwards. Panel keys are renamed by a separate function that takes a panels mapping and
 * returns a new one, so for an old task it has to run after the layout conversion has produced
 * that mapping.
 */
#include "application/task/task_file_migration.h"

#include <array>
#include <string_view>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "vocabulary/constants/panels/former_panel_names.h"

namespace velto::task_file {
namespace {

const auto& task_file_migration_logger() {
  static const auto instance = log::get("velto.application.task.task_file");
  return instance;
}

// Old settings keys and the sections they become, in the order they are added.
struct OldSection {
  std::string_view old_key;
  std::string_view section;
};
constexpr std::array<OldSection, 3> OLD_SECTIONS{{
    {"SET_CALC", "calc"},
    {"SET_COMMON", "common"},
    {"SET_TKZ", "tkz"},
}};

// Moves the value of `from` to `to` (the fallback when `from` is absent) and removes `from`.
void move_key(yaml::Node& data, std::string_view from, std::string_view to, yaml::Node fallback) {
  const yaml::Node* value = data.find(from);
  // Copied before the erase, since `value` points into `data`.
  yaml::Node moved = value ? *value : std::move(fallback);
  data.erase(from);
  data.set(to, std::move(moved));
}

}  // namespace

bool is_old_layout(const yaml::Node& data) { return data.is_mapping() && data.contains("KEYS_TASK"); }

void convert_old_layout(yaml::Node& data, const std::filesystem::path& path_file) {
  VLOG_INFO(task_file_migration_logger(), "Исправление старого формата задания");
  data.erase("OTHER");

  std::string extension = text::path_text(path_file.extension());
  // The extension comes with its dot: ".calc" gives "calc", and a file without one gives an empty
  // name_module when NAME_MODULE is absent.
  if (!extension.empty()) extension.erase(0, 1);
  move_key(data, "NAME_MODULE", "name_module", yaml::Node(extension));
  move_key(data, "SOURCE", "source", yaml::Node::mapping());
  move_key(data, "KEYS_TASK", "panels", yaml::Node::mapping());

  yaml::Node settings = yaml::Node::mapping();
  for (const OldSection& old : OLD_SECTIONS) {
    if (const yaml::Node* section = data.find(old.old_key)) {
      settings.set(old.section, *section);
      data.erase(old.old_key);
    }
  }
  // Set even when none of the old sections was present, so a converted task has a settings
  // mapping.
  data.set("settings", std::move(settings));
}

yaml::Node rename_former_panels(const yaml::Node& panels) {
  if (!panels.is_mapping()) return panels;
  yaml::Node renamed = yaml::Node::mapping();
  for (const auto& [key, values] : panels.entries()) {
    const auto rename = rename_former_panel_key(key);
    renamed.set(rename ? rename->new_key : key, values);
  }
  return renamed;
}

}  // namespace velto::task_file
