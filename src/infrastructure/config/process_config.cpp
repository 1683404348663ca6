#include "infrastructure/config/process_config.h"

#include "infrastructure/config/source_tree.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/work_database_path.h"

namespace velto {
namespace {

VeltoSettings config_storage;
AppInfo app_storage;
PathManager paths_storage;
PathManagerWork paths_work_storage;
UserSettings user_storage;

}  // namespace

const VeltoSettings& CONFIG = config_storage;
const AppInfo& APP = app_storage;
const PathManager& PATHS = paths_storage;
PathManagerWork& PATHS_WORK = paths_work_storage;
UserSettings& USER = user_storage;

void build_process_config() {
  config_storage = load_velto_settings();
  app_storage = app_info_from_environment();

  // An installed program may keep its help folder next to the executable.
  std::optional<std::filesystem::path> executable_dir;
  if (!running_from_source_tree()) executable_dir = executable_path().parent_path();
  paths_storage = PathManager(config_storage.base_dir, executable_dir);
  paths_work_storage = PathManagerWork{};
  // The work-database tables act on the database of the current run.
  work_database::set_path_source([] { return PATHS_WORK.path_db; });

  // The first-start support files are looked up in the help folder: without one the program does not start.
  paths_storage.help_dir();

  // Last: loading may raise the first-start flag, and never fails.
  user_storage = UserSettings::load();
}

}  // namespace velto
