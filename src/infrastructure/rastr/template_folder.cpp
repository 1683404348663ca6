/*
 * Asks the engine for its kind on each call, so the folder follows the engine in use and nothing
 * is cached.
 */
#include "infrastructure/rastr/template_folder.h"

#include "infrastructure/config/process_config.h"
#include "infrastructure/rastr/rastr_engine.h"

namespace velto {

std::filesystem::path rastr_template_folder() {
  if (rastr::RastrEngine::kind() == rastr::RastrEngine::Kind::Com) return PathManager::get_path_rastrwin3() / "SHABLON";
  return PATHS.in_resources({"rastr_templates"});
}

}  // namespace velto
