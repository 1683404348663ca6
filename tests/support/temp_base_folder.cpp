#include "support/temp_base_folder.h"

#include "core/text/path_text.h"
#include "infrastructure/config/process_config.h"

namespace velto::test {
namespace {

std::filesystem::path with_help_folder(const TempDir& dir) {
  std::filesystem::create_directories(dir / "help");
  return dir.path();
}

}  // namespace

TempBaseFolder::TempBaseFolder()
    : dir_("velto-base"), base_dir_("VELTO_BASE_DIR", text::path_text(with_help_folder(dir_))) {
  build_process_config();
}

TempBaseFolder::~TempBaseFolder() {
  // The variable is put back by base_dir_ after this body: build on the source tree by hand.
  ScopedEnv none("VELTO_BASE_DIR", std::nullopt);
  build_process_config();
}

}  // namespace velto::test
