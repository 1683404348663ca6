#pragma once
// Moves the files of one model between disk and its workspace: the model file and its same-name side
// files (.trn, .anc, .sch, .grf) are loaded by the template of their extension, saved together, and
// a part of the workspace can be emptied to a template's structure. Loads and new files run under
// the run's inter-process lock, so child processes read files one at a time.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "infrastructure/rastr/rastr_patterns.h"

namespace velto::rastr {

class RastrModel;

class RastrFile {
 public:
  // The template map of this process: absent until the runner (or a task that builds models of its
  // own) sets it, before the first load.
  static std::optional<TemplateMap> patterns;

  explicit RastrFile(RastrModel& rm) : rm(&rm) {}

  RastrModel* rm;
  // Side-file extension with its dot to the path it was loaded from, in the order recorded; an empty
  // path marks a side file registered by hand.
  std::vector<std::pair<std::string, std::filesystem::path>> additional_uploaded_files;

  // The file last loaded with that extension (without its dot, lower case: "ut2"); empty when none was.
  std::filesystem::path loaded_file(std::string_view extension) const;

  // Loads the model file (and, with the flag, its side files) unless the workspace exists already.
  void load_if_not(bool load_same_name_ = false);
  // Loads a file (the model's own when empty) in mode 1 by the template of its extension.
  void load(const std::filesystem::path& path_file = {}, const TemplateMap* patterns = nullptr);
  // Loads each side file found through the run's model source; a missing one is skipped.
  void load_same_name(const TemplateMap* patterns = nullptr);
  // Under the lock: FileNotFoundError "Файл не найден: {path}" or "Шаблон не найден: {pattern}"
  // before the package is called; a failure of the package as "Ошибка загрузки type_={mode}
  // path_file='{path}' pattern='{pattern}'" with the cause.
  void rastr_load(const std::filesystem::path& path_file, const std::filesystem::path& pattern, int type_ = 1);
  // Under the lock: empties the part of the workspace that the template of `pattern_key` ("grf",
  // "kpr") describes, creating the workspace when needed; always by the class-wide map.
  void new_file(std::string_view pattern_key);
  // Writes the tables of the extension's template; ValueError for a path without an extension.
  void save(const std::filesystem::path& path_file, const TemplateMap* patterns = nullptr);
  // Saves the model, then every side file recorded: beside the saved model under its stem, or, with
  // a target, where the run's model source puts it.
  void save_all(const std::filesystem::path& path_file, const std::filesystem::path& target_path = {},
                const TemplateMap* patterns = nullptr);
  // Records a side file to be saved with the model; ValueError for an extension that is not a
  // side-file extension.
  void add_additional_uploaded_files(const std::filesystem::path& path_file);

 private:
  const TemplateMap& template_map(const TemplateMap* given) const;
  void record_side_file(const std::string& extension, const std::filesystem::path& source);

  std::vector<std::pair<std::string, std::filesystem::path>> loaded_;  // extension to its last file
};

}  // namespace velto::rastr
