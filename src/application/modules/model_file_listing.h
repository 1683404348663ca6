#pragma once
// Which model files of a task's source a runner takes, in processing order (name order, so that the
// model numbers do not depend on the file system). Files it may not take are left out: for the
// modules that need standard names, names lacking year, season or max/min or giving no regime code
// (each with a warning in the final messages); files inside a "calc" result folder and excluded
// files (only logged).

#include <filesystem>
#include <string>
#include <vector>

#include "infrastructure/config/work/source_path.h"

namespace velto {

// The source of the warnings about skipped model files in the final messages.
inline constexpr const char* SOURCE_MODULE_CALC = "Модуль расчёта";

struct ModelFileRules {
  std::vector<std::string> extensions;  // ".rg2", ".rst"
  bool only_standard = false;           // the file name must parse as a standard model-file name
};

std::vector<std::filesystem::path> list_model_files(const SourcePath& source, const ModelFileRules& rules);

// Why a file name cannot be used where standard names are required, or empty text when it can:
// "в имени отсутствует указание: год, сезон." or, with nothing lacking but the regime code,
// "в имени отсутствует указание года, макс/мин или сезона (требуется распознаваемый формат имени).".
std::string standard_name_defect(const std::filesystem::path& path_rm);

}  // namespace velto
