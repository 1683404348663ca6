#pragma once
// A shipped test task run over a copy of the sample models as the program runs it: the runners and
// the note's sections installed as at the program's start, the task pointed at the copy, the shipped
// templates, same-name files loaded and two model processes at once. Inline: the test support
// libraries are split below the application layer, and this needs the whole of it.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "application/modules/calc_disables_steps.h"
#include "application/notes/steady_state_note_parts_install.h"
#include "application/services/module_registry.h"
#include "application/task/task_all.h"
#include "core/text/path_text.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/temp_dir.h"
#include "support/test_rm_tasks.h"

namespace velto::test {

// As the program's start installs them: the runners by mark, the calc steps and the note's sections.
inline void install_program_run_parts() {
  ModuleRegistry::register_defaults();
  install_calc_disables_steps();
  install_steady_state_note_parts();
}

// Paths of the place the shipped tasks were made in, pointed at `folder`.
inline void point_at(yaml::Node& node, const std::string& made_in, const std::filesystem::path& folder) {
  if (node.is_mapping()) {
    for (const auto& key : node.keys()) point_at(node[key], made_in, folder);
  } else if (node.is_sequence()) {
    for (std::size_t i = 0; i < node.size(); ++i) point_at(node[i], made_in, folder);
  } else if (node.is_text() && node.as_text().starts_with(made_in)) {
    node = yaml::Node(text::path_text(folder / text::to_path(node.as_text().substr(made_in.size()))));
  }
}

// The shipped task of the module over the samples in `models_dir`; none when no task has that mark.
inline std::optional<TaskAll> shipped_sample_task(const std::string& mark, const std::filesystem::path& models_dir) {
  for (auto& shipped : test_rm_tasks()) {
    if (shipped.task.name_module != mark) continue;
    TaskAll task = shipped.task;
    task.source.set("FOLDER", text::path_text(models_dir));
    for (const auto& entry : task.panels.entries()) point_at(*entry.values, "C:\\Velto\\resources\\test_rm\\", models_dir);
    yaml::Node settings = USER.to_dict();
    const auto templates = source_root() / "resources" / "rastr_templates";
    const std::pair<const char*, const char*> patterns[] = {
        {"rg2", "режим.rg2"}, {"rst", "динамика.rst"}, {"sch", "сечения.sch"}, {"trn", "трансформаторы.trn"},
        {"anc", "анцапфы.anc"}, {"grf", "графика.grf"}, {"ut2", "траектория утяжеления.ut2"},
        {"kpr", "контр-е величины.kpr"}};
    for (const auto& [kind, file] : patterns)
      settings["common"].set(std::string("path_pattern_") + kind, text::path_text(templates / text::to_path(file)));
    settings["common"].set("load_same_name_files", true);
    settings["general"].set("max_processors", 2);
    task.settings = settings;
    return task;
  }
  return std::nullopt;
}

}  // namespace velto::test
