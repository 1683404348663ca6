// Entry point: start-up only.
#include <exception>

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/update/apply_update_entry.h"
#include "presentation/wx/app/run_app.h"

int main(int argc, char** argv) {
  // The copy step of an in-place update needs nothing of the configuration and ends here.
  velto::update::apply_update_if_requested(argc, argv);
  // Every process, pool children included, builds its configuration before anything else runs.
  try {
    velto::build_process_config();
  } catch (const std::exception& e) {
    VLOG_CRITICAL(velto::log::get("velto.main"), "{}", velto::to_user_message(e));
    return 1;
  }
  return velto::gui::run_app(argc, argv);
}
