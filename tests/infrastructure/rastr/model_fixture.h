#pragma once
// What the model tests share: the shipped templates as the class-wide template map, copies of the
// sample models, and the run's model source pointed at a folder.

#include <filesystem>
#include <string>
#include <vector>

#include "core/text/path_text.h"
#include "support/error_of.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_vocabulary.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace velto::rastr::test {

// The sample model of a winter maximum, with its .sch and .grf (the .rst twin is not a side file).
inline const std::string SAMPLE_STEM = "Зимний максимум 2026 (минус 25°C)";

inline TemplateMap shipped_templates() {
  TemplateMap map;
  for (const auto& [extension, name] : RASTR_PATTERN_NAME)
    map[std::string(name)] = text::to_path(velto::test::rastr_template(std::string(extension)));
  return map;
}

// Copies the sample model's files with the given extensions into `folder`, under `stem`.
inline std::filesystem::path copy_sample(const std::filesystem::path& folder, const std::vector<std::string>& extensions,
                                         const std::string& stem = SAMPLE_STEM) {
  std::filesystem::create_directories(folder);
  const auto samples = velto::test::source_root() / "help" / "test_rm";
  for (const std::string& extension : extensions)
    std::filesystem::copy_file(samples / text::to_path(SAMPLE_STEM + extension),
                               folder / text::to_path(stem + extension),
                               std::filesystem::copy_options::overwrite_existing);
  return folder / text::to_path(stem + ".rg2");
}

inline void use_folder_source(const std::filesystem::path& folder) {
  PATHS_WORK.source_rm = SourcePath{};
  PATHS_WORK.source_rm.source_type = "FOLDER";
  PATHS_WORK.source_rm.folder = text::path_text(folder);
}

}  // namespace velto::rastr::test
