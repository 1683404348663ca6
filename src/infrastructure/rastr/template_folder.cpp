#include "infrastructure/rastr/template_folder.h"

#include "infrastructure/config/process_config.h"

namespace velto {

std::filesystem::path rastr_template_folder() {
#ifdef _WIN32
  return PathManager::get_path_rastrwin3() / "SHABLON";
#else
  // The embedded engine's templates; the engine's resources decide the folder name.
  return PATHS.in_resources({"rastr_templates"});
#endif
}

}  // namespace velto
