#pragma once
// The process-wide objects that every layer reads. build_process_config() builds them once per
// process, first thing in main() and in every child process, before any thread starts; afterwards
// they are read-only and read without locks.

#include "infrastructure/config/app_info.h"
#include "infrastructure/config/paths.h"
#include "infrastructure/config/velto_settings.h"

namespace velto {

// Builds, in order: CONFIG (base folder), APP, PATHS (folder layout), PATHS_WORK (empty; the source
// of the work-database path from then on), checks that
// the help folder exists (FileNotFoundError "Папка help не найдена." otherwise: the program cannot
// start) and loads USER from settings.yaml in the base folder (user/user_settings.h), which never
// fails. The vocabulary, the palettes and the module records are constants and need no step.
void build_process_config();

// The start settings.
extern const VeltoSettings& CONFIG;
// The program information.
extern const AppInfo& APP;
// The folder layout.
extern const PathManager& PATHS;

}  // namespace velto
